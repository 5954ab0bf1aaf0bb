/*
 * Builds the options screen's widgets and wires them to one frontend::OptionsMenu, which holds the
 * behaviour. BuildOptionsPanel makes the opener, a host object carrying the menu, then the pages,
 * the tabs and the two question dialogs, with a PanelBuilder handed through the steps. Buttons act
 * by name: each is bound to an "OptionsMenu." operation on the host, with a setting key, an action
 * name or a page number as argument where one is needed. Build order matters twice: a page's
 * number is its place in menu.pages, and buttons are taken off the builder's focus list in groups
 * to rank them for the keyboard.
 */
#include "scenes/options_panel.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/input_bindings.h"
#include "engine/core/player_options.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "frontend/keyboard_focus.h"
#include "frontend/option_label.h"
#include "frontend/option_rows.h"
#include "frontend/options_menu.h"
#include "scenes/ui_kit.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace sf::scenes
{
namespace
{

using kit::Accent;

constexpr ui::Vec2 kCard{1000.0f, 600.0f};
constexpr float kTabWidth = 150.0f;
constexpr float kTabStep = 56.0f;
constexpr float kHeaderY = -100.0f;
// Row n is centred at -136 - 40n. The display page's last row, 7, lies at -416 and ends 434 below
// the top; a row 8 would reach 474, into the status line, whose top is at 463 (600 - 122 - 15).
constexpr float kFirstRowY = -136.0f;
// The columns of the rows, right of the tabs: label, "<", value, ">"; or label, keyboard, gamepad.
constexpr float kLabelX = 194.0f;
// The setting columns leave 6 units between them: "<" spans 590 to 646, the value 652 to 904 and
// ">" 910 to 966, inside the card's 1000.
constexpr float kLessX = 590.0f;
constexpr float kValueX = 652.0f;
constexpr float kValueWidth = 252.0f;
constexpr float kMoreX = 910.0f;
constexpr float kStepWidth = 56.0f;
// The binding columns replace those three on the action pages: 446 to 696 for the keyboard, 706 to
// 956 for the gamepad.
constexpr float kKeysX = 446.0f;
constexpr float kPadX = 706.0f;
constexpr float kBindingWidth = 250.0f;
constexpr float kRowStep = 40.0f;
constexpr float kRowHeight = 36.0f;
constexpr float kFooterY = 60.0f;
constexpr float kStatusY = 122.0f;
constexpr size_t kActionsPerPage = 7;
constexpr float kLabelSize = 22.0f;

// Page numbers: the controls take several pages, the pad and camera page after their actions.
constexpr int kSoundPage = 0;
constexpr int kDisplayPage = 1;
// The pages after the controls have no constants, since their numbers depend on how many actions
// there are.
constexpr int kFirstControlsPage = 2;

// A rect whose left edge is at `x`, its middle `y` from the top (y < 0) or the bottom (y > 0) of the card.
ui::RectLayout Place(float x, float y, ui::Vec2 size)
{
    // The sign of y picks the edge: -136 is 136 below the top, 60 is 60 above the bottom, and 0
    // counts as the bottom. The pivot is the middle of the left side, so a wider rect grows to the
    // right only.
    const float edge = y < 0.0f ? 1.0f : 0.0f;
    return {.anchorMin = {0.0f, edge},
            .anchorMax = {0.0f, edge},
            .pivot = {0.0f, 0.5f},
            .anchoredPosition = {x, y},
            .sizeDelta = size};
}

// A tab and the first page it opens; the last page it covers is worked out from the tab after it.
struct Tab
{
    std::string_view label;
    int page;
};

// Everything being built, so the rows need not pass it around.
struct PanelBuilder
{
    core::GameObject& host; ///< Carries the OptionsMenu.
    frontend::OptionsMenu& menu;
    audio::ClipHandle click;
    std::vector<ui::Button*> focus; ///< Best first.

    // Every button of the panel except the opener is made here, which gives it the click sound,
    // its binding and a place in the focus list. One made straight from the kit would be missing
    // from the keyboard's candidates. The operation is the bare name: "Increase" is bound as
    // "OptionsMenu.Increase".
    ui::Button& Button(core::GameObject& parent, std::string_view name, std::string_view label,
                       const ui::RectLayout& layout, Accent accent, std::string_view operation,
                       const core::Value& argument = {})
    {
        ui::Button& button = kit::CreateActionButton(parent, name, label, layout, accent);
        button.SetClickSound(click);
        kit::Bind(button, host, fmt::format("OptionsMenu.{}", operation), argument);
        focus.push_back(&button);
        return button;
    }

    static ui::RectLayout RowSlot(int row, float x, float width)
    {
        return Place(x, kFirstRowY - static_cast<float>(row) * kRowStep, {width, kRowHeight});
    }

    static void Label(core::GameObject& page, int row, std::string_view text, float size = kLabelSize)
    {
        // The label's 390 units end at 584, just short of the "<" at 590.
        ui::Text& label =
            kit::CreateBodyText(page, fmt::format("Label{}", row), RowSlot(row, kLabelX, 390.0f), text, size);
        label.SetAlignment(ui::TextAnchor::MiddleLeft);
    }

    // A row of settings: its label, "<", the value and ">".
    void SettingRow(core::GameObject& page, int row, const frontend::OptionRow& option)
    {
        Label(page, row, option.label);
        // One key ties the row together: both buttons pass it to the menu and the value's
        // OptionLabel carries it, so all three speak of the same setting.
        const core::Value key = core::Value::String(std::string(option.key));
        Button(page, fmt::format("Less{}", row), "<", RowSlot(row, kLessX, kStepWidth), Accent::Dark, "Decrease", key);
        ui::Text& value =
            kit::CreateBodyText(page, fmt::format("Value{}", row), RowSlot(row, kValueX, kValueWidth), "", kLabelSize);
        auto* label = value.GetGameObject().AddComponent<frontend::OptionLabel>();
        label->key = std::string(option.key);
        Button(page, fmt::format("More{}", row), ">", RowSlot(row, kMoreX, kStepWidth), Accent::Dark, "Increase", key);
    }

    void SettingRow(core::GameObject& page, int row, std::string_view key)
    {
        const frontend::OptionRow* option = frontend::FindOptionRow(key);
        SF_ASSERT(option != nullptr, "the panel's rows are rows of the options table");
        // If a key is missing from the table and execution goes on past the assert, the row stays
        // blank and nothing null is read.
        if (option != nullptr)
        {
            SettingRow(page, row, *option);
        }
    }

    // A remappable action: its label and a button per device showing what it is bound to.
    void ActionRow(core::GameObject& page, int row, const frontend::RemappableAction& action)
    {
        // An action's label has 252 units before the keyboard column (446 - 194), so it is set
        // smaller than a setting's: 19 against 22.
        Label(page, row, action.label, kLabelSize - 3.0f);
        const core::Value name = core::Value::String(std::string(action.action));
        // Keyboard first, then gamepad, so the focus list holds the pair from left to right. Both
        // pass the same action name; the operation alone tells the devices apart.
        for (const bool gamepad : {false, true})
        {
            ui::Button& bind = Button(page, fmt::format("{}{}", gamepad ? "Pad" : "Keys", row), "",
                                      RowSlot(row, gamepad ? kPadX : kKeysX, kBindingWidth), Accent::Neutral,
                                      gamepad ? "RebindGamepad" : "RebindKeyboard", name);
            // The caption is reached as the button's first child, because the kit hands back only
            // the button. Without a child the button is still bound, but gets no OptionLabel.
            core::GameObject* text = bind.GetGameObject().GetTransform().GetChild(0) != nullptr
                                         ? &bind.GetGameObject().GetTransform().GetChild(0)->GetGameObject()
                                         : nullptr;
            if (text != nullptr)
            {
                auto* label = text->GetComponent<ui::Text>();
                label->SetFontSize(kLabelSize - 4.0f);
                label->SetBold(false);
                auto* shown = text->AddComponent<frontend::OptionLabel>();
                shown->action = std::string(action.action);
                shown->gamepad = gamepad;
            }
        }
    }

    core::GameObject& Page(core::GameObject& card, int index)
    {
        // The index only names the object. Page numbers are positions in menu.pages, so pages must
        // be made in rising order without a gap.
        core::GameObject& page = ui::CreateElement(card, fmt::format("Page{}", index), ui::Stretch());
        menu.pages.emplace_back(&page);
        return page;
    }

    // The arrows between the controls pages and the reset, along the bottom left.
    void ControlsFooter(core::GameObject& page, int index, int count)
    {
        // The index counts from 0 among the controls pages, while ShowPage takes numbers of the
        // whole panel: at index 1 of 4 the text reads 2/4 and the arrows lead to pages 2 and 4.
        // The first page has no "<" and the last no ">", but the slots are fixed, so nothing else
        // shifts.
        const auto slot = [](float x, float width) { return Place(x, kFooterY, {width, 64.0f}); };
        if (index > 0)
        {
            Button(page, "PreviousPage", "<", slot(28.0f, 64.0f), Accent::Dark, "ShowPage",
                   core::Value::Int(kFirstControlsPage + index - 1));
        }
        kit::CreateBodyText(page, "PageNumber", slot(96.0f, 80.0f), fmt::format("{}/{}", index + 1, count), kLabelSize);
        if (index + 1 < count)
        {
            Button(page, "NextPage", ">", slot(180.0f, 64.0f), Accent::Dark, "ShowPage",
                   core::Value::Int(kFirstControlsPage + index + 1));
        }
        Button(page, "ResetControls", "Reset all", slot(260.0f, 170.0f), Accent::Warning, "ResetControls");
    }
};

void BuildSoundPage(PanelBuilder& b, core::GameObject& card)
{
    core::GameObject& page = b.Page(card, kSoundPage);
    for (int row = 0; row < 3; ++row)
    {
        // Takes the first three rows of the options table by position, so reordering that table
        // changes this page.
        b.SettingRow(page, row, frontend::OptionRows()[static_cast<size_t>(row)]);
    }
}

void BuildDisplayPage(PanelBuilder& b, core::GameObject& card)
{
    core::GameObject& page = b.Page(card, kDisplayPage);
    b.SettingRow(page, 0, core::kSettingFullscreen);
    // The window size is stepped through and then applied by a button of its own, so rows 1 and 2
    // are laid out by hand. Its value has no OptionLabel; the menu is handed the text itself. The
    // ordinary settings go on at row 3.
    PanelBuilder::Label(page, 1, "Window size");
    b.Button(page, "LessResolution", "<", PanelBuilder::RowSlot(1, kLessX, kStepWidth), Accent::Dark,
             "PreviousResolution");
    b.menu.resolutionValue =
        &kit::CreateBodyText(page, "Resolution", PanelBuilder::RowSlot(1, kValueX, kValueWidth), "", kLabelSize);
    b.Button(page, "MoreResolution", ">", PanelBuilder::RowSlot(1, kMoreX, kStepWidth), Accent::Dark, "NextResolution");
    b.Button(page, "ApplyResolution", "Apply size", PanelBuilder::RowSlot(2, kValueX, kValueWidth), Accent::Neutral,
             "ApplyResolution");
    b.SettingRow(page, 3, core::kSettingVsync);
    b.SettingRow(page, 4, core::kSettingFrameCap);
    b.SettingRow(page, 5, core::kSettingUiScale);
    b.SettingRow(page, 6, core::kSettingQuality);
    b.SettingRow(page, 7, core::kSettingRenderScale);
}

void BuildControlsPages(PanelBuilder& b, core::GameObject& card)
{
    const std::span<const frontend::RemappableAction> actions = frontend::RemappableActions();
    // Rounds up: 15 actions give (15 + 6) / 7 = 3 pages and 14 give 2. The pad page adds one to
    // the count shown, so with no actions at all it would stand alone as 1/1.
    const int actionPages = static_cast<int>((actions.size() + kActionsPerPage - 1) / kActionsPerPage);
    const int count = actionPages + 1;
    for (int index = 0; index < actionPages; ++index)
    {
        core::GameObject& page = b.Page(card, kFirstControlsPage + index);
        for (const auto& [header, x] : {std::pair{"Keyboard and mouse", kKeysX}, std::pair{"Gamepad", kPadX}})
        {
            kit::CreateBodyText(page, header, Place(x, kHeaderY, {kBindingWidth, 28.0f}), header, 18.0f);
        }
        for (size_t row = 0; row < kActionsPerPage; ++row)
        {
            const size_t at = static_cast<size_t>(index) * kActionsPerPage + row;
            // The last page may be short: with 15 actions, index 2 starts at position 14 and fills
            // one row.
            if (at < actions.size())
            {
                b.ActionRow(page, static_cast<int>(row), actions[at]);
            }
        }
        b.ControlsFooter(page, index, count);
    }
    // Comes straight after the action pages, so that its number and its "<" follow on from theirs.
    core::GameObject& pad = b.Page(card, kFirstControlsPage + actionPages);
    b.SettingRow(pad, 0, core::kSettingDeadZone);
    b.SettingRow(pad, 1, core::kSettingCameraSensitivity);
    b.SettingRow(pad, 2, core::kSettingCameraInvertX);
    b.SettingRow(pad, 3, core::kSettingCameraInvertY);
    b.ControlsFooter(pad, actionPages, count);
}

// The remap prompt and the resolution question, over the panel.
void BuildQuestions(PanelBuilder& b, core::GameObject& canvas)
{
    constexpr ui::Vec2 kQuestion{640.0f, 300.0f};
    kit::Dialog confirm =
        kit::CreateDialog(canvas, "ResolutionQuestion", "Keep this size?", Accent::Warning, kQuestion, false);
    b.menu.confirmDialog = confirm.root;
    b.menu.confirmText = &kit::CreateBodyText(*confirm.card, "Countdown",
                                              ui::Anchored({0.5f, 0.5f}, {0.0f, 20.0f}, {560.0f, 60.0f}), "", 24.0f);
    b.Button(*confirm.card, "Keep", "Keep", kit::ButtonRowSlot(0, 2, kQuestion.x), Accent::Good, "KeepResolution");
    ui::Button& revert = b.Button(*confirm.card, "Revert", "Go back", kit::ButtonRowSlot(1, 2, kQuestion.x),
                                  Accent::Dark, "RevertResolution");
    // Backing out of the question has to mean the old size, so the cancel role goes to this button
    // and not to Keep.
    revert.SetCancel(true);

    kit::Dialog prompt = kit::CreateDialog(canvas, "RemapPrompt", "Remap", Accent::Neutral, kQuestion, false);
    b.menu.capturePrompt = prompt.root;
    b.menu.captureText = &kit::CreateBodyText(*prompt.card, "Question",
                                              ui::Anchored({0.5f, 0.5f}, {0.0f, 20.0f}, {580.0f, 100.0f}), "", 22.0f);
    ui::Button& cancel = b.Button(*prompt.card, "Cancel", "Cancel", kit::ButtonRowSlot(0, 1, kQuestion.x), Accent::Dark,
                                  "CancelCapture");
    cancel.SetCancel(true);
    b.menu.captureCancel = &cancel.GetGameObject();
}

} // namespace

void BuildOptionsPanel(core::GameObject& canvas, core::GameObject& openerParent, const ui::RectLayout& openerLayout,
                       audio::ClipHandle click)
{
    // The opener first: the panel draws over it.
    ui::Button& opener =
        kit::CreateActionButton(openerParent, "OptionsButton", "Options", openerLayout, Accent::Neutral);
    // Made without the PanelBuilder, so it is not among the panel's focus candidates: it belongs
    // to the screen behind.
    opener.SetClickSound(click);
    core::GameObject& host = ui::CreateElement(canvas, "Options", ui::Stretch());
    kit::Bind(opener, host, "OptionsMenu.Open");
    auto* menu = host.AddComponent<frontend::OptionsMenu>();
    PanelBuilder b{.host = host, .menu = *menu, .click = click, .focus = {}};

    kit::Dialog dialog = kit::CreateDialog(host, "OptionsPanel", "OPTIONS", Accent::Neutral, kCard, false);
    menu->panel = dialog.root;
    BuildSoundPage(b, *dialog.card);
    BuildDisplayPage(b, *dialog.card);
    BuildControlsPages(b, *dialog.card);
    // Read once the controls pages exist, as their number varies. With 15 actions they take pages
    // 2 to 5, which makes this page 6 and the game page 7.
    const int accessPage = static_cast<int>(menu->pages.size());
    core::GameObject& access = b.Page(*dialog.card, accessPage);
    b.SettingRow(access, 0, core::kSettingColourSafeHud);
    b.SettingRow(access, 1, core::kSettingCaptions);
    b.SettingRow(access, 2, core::kSettingScreenShake);
    core::GameObject& game = b.Page(*dialog.card, accessPage + 1);
    b.SettingRow(game, 0, core::kSettingPauseOnFocusLoss);
    // Takes out the buttons of the pages and empties the list, so that the tabs and the footer
    // gather as a group of their own.
    std::vector<ui::Button*> rows = std::exchange(b.focus, {});

    const std::array tabs = {Tab{"Sound", kSoundPage}, Tab{"Display", kDisplayPage},
                             Tab{"Controls", kFirstControlsPage}, Tab{"Access", accessPage},
                             Tab{"Game", accessPage + 1}};
    // A column down the left, level with the rows: right goes into the page, left comes back.
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        ui::Button& tab = b.Button(*dialog.card, fmt::format("Tab{}", tabs[i].label), tabs[i].label,
                                   Place(24.0f, kFirstRowY - static_cast<float>(i) * kTabStep, {kTabWidth, 48.0f}),
                                   Accent::Dark, "ShowPage", core::Value::Int(tabs[i].page));
        // A tab covers the pages up to the one before the next tab's first, and the last tab
        // covers just its own; with 15 actions Controls covers 2 to 5. The tabs must therefore
        // stay in page order.
        const int last = i + 1 < tabs.size() ? tabs[i + 1].page - 1 : tabs[i].page;
        menu->tabs.push_back({.image = tab.GetGameObject().GetComponent<ui::Image>(),
                              .firstPage = tabs[i].page,
                              .lastPage = last,
                              .lit = kit::AccentColor(Accent::Neutral),
                              .unlit = kit::AccentColor(Accent::Dark)});
    }
    menu->statusText = &kit::CreateBodyText(*dialog.card, "Status", Place(40.0f, kStatusY, {900.0f, 30.0f}), "", 19.0f);
    b.Button(*dialog.card, "Cancel", "Cancel", Place(598.0f, kFooterY, {180.0f, 64.0f}), Accent::Dark, "Cancel")
        .SetCancel(true);
    b.Button(*dialog.card, "Done", "Done", Place(796.0f, kFooterY, {180.0f, 64.0f}), Accent::Good, "Done");
    std::vector<ui::Button*> chrome = std::exchange(b.focus, {});

    // The questions rank first: they take the focus from the panel under them.
    BuildQuestions(b, host);
    // The final ranking is the questions' buttons, then the tabs, Cancel and Done, and last the
    // rows of the pages, although those were built first.
    std::vector<ui::Button*> ranked = std::exchange(b.focus, {});
    ranked.insert(ranked.end(), chrome.begin(), chrome.end());
    ranked.insert(ranked.end(), rows.begin(), rows.end());
    auto* focus = dialog.root->AddComponent<frontend::KeyboardFocus>();
    for (ui::Button* button : ranked)
    {
        focus->candidates.emplace_back(button);
    }
}

} // namespace sf::scenes
