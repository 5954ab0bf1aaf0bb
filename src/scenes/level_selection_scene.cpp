// "LevelSelection", the mission category screen: four category cards in a scroll view, each a button with its
// lock overlay as first child; a back button; the loading panel the cards switch to.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "frontend/level_selection_kr41.h"
#include "scenes/frontend_kit.h"
#include "scenes/frontend_scenes.h"
#include "scenes/ui_kit.h"

#include <array>
#include <string>

namespace sf::scenes
{
namespace
{

struct CategoryLook
{
    std::string_view title;
    std::string_view line;
    kit::Accent accent;
};

constexpr std::array<CategoryLook, 4> kCategories = {{
    {"Mission 1: Street Sweep", "Clear the downtown blocks of hostile cars", kit::Accent::Good},
    {"Mission 2: Convoy Break", "Stop the armoured convoys on the ring road", kit::Accent::Neutral},
    {"Mission 3: Sky Patrol", "Hunt the droids from the air", kit::Accent::Warning},
    {"Mission 4: Iron Siege", "Take the city back from the heavy droids", kit::Accent::Bad},
}};

constexpr float kCardWidth = 280.0f;
constexpr float kCardHeight = 380.0f;
constexpr float kCardGap = 20.0f;

void BuildLevelSelection(core::SceneBuild& build)
{
    core::Scene& scene = build.GetScene();
    const front::MenuSounds sounds = front::MakeMenuSounds(build.GetEngine());

    core::GameObject& host = front::CreateScriptHost(scene, "LevelSelection");
    (void)front::KeepMenuMusic(build.GetEngine(), sounds);
    auto* screen = host.AddComponent<frontend::LevelSelection_KR41>();
    screen->buttonSound = sounds.click;

    core::GameObject& canvas = ui::CreateCanvas(scene, "Canvas");
    core::GameObject& background = front::CreateScreen(scene, "Background", kit::Accent::Neutral);
    // The backdrop has its own canvas below the screen's, so OnLoading can switch it off on its own.
    background.GetComponent<ui::Canvas>()->SetSortOrder(-1);
    screen->bg = &background;
    front::CreateScreenTitle(canvas, "Choose a mission", kit::Accent::Neutral);

    // The cards sit side by side in a scroll view as wide as the screen less a margin: all four show on a 16:9
    // screen, and a narrower one scrolls them sideways.
    const float contentWidth = 4.0f * kCardWidth + 3.0f * kCardGap + 20.0f;
    ui::ScrollView& view = ui::CreateScrollView(canvas, "Scroll",
                                                {.anchorMin = {0.0f, 0.5f},
                                                 .anchorMax = {1.0f, 0.5f},
                                                 .pivot = {0.5f, 0.5f},
                                                 .anchoredPosition = {0.0f, -20.0f},
                                                 .sizeDelta = {-(1280.0f - contentWidth), 420.0f}},
                                                420.0f);
    view.GetGameObject().GetComponent<ui::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    view.SetHorizontal(true);
    view.SetVertical(false);
    view.GetContent()->SetLayout({.anchorMin = {0.0f, 0.5f},
                                  .anchorMax = {0.0f, 0.5f},
                                  .pivot = {0.0f, 0.5f},
                                  .anchoredPosition = {0.0f, 0.0f},
                                  .sizeDelta = {contentWidth, 420.0f}});
    // The bar under the cards shows that the row goes on past the edge and how far it is scrolled.
    ui::Scrollbar& bar =
        ui::CreateScrollbar(canvas, "Scrollbar",
                            {.anchorMin = {0.0f, 0.5f},
                             .anchorMax = {1.0f, 0.5f},
                             .pivot = {0.5f, 0.5f},
                             .anchoredPosition = {0.0f, -250.0f},
                             .sizeDelta = {-(1280.0f - contentWidth), 16.0f}},
                            ui::Direction::LeftToRight, kit::kCardColor, kit::AccentColor(kit::Accent::Neutral));
    view.SetHorizontalScrollbar(&bar);
    screen->scroll = &view.GetGameObject();
    core::GameObject& content = view.GetContent()->GetGameObject();
    for (size_t i = 0; i < kCategories.size(); ++i)
    {
        const CategoryLook& look = kCategories[i];
        const int category = static_cast<int>(i) + 1;
        const float x = 10.0f + static_cast<float>(i) * (kCardWidth + kCardGap);
        // The card's picture first, then the button over it, so the button's lock overlay (its first child) draws
        // on top of the picture.
        core::GameObject& slot = ui::CreateElement(content, "Slot" + std::to_string(category),
                                                   {.anchorMin = {0.0f, 0.5f},
                                                    .anchorMax = {0.0f, 0.5f},
                                                    .pivot = {0.0f, 0.5f},
                                                    .anchoredPosition = {x, 0.0f},
                                                    .sizeDelta = {kCardWidth, kCardHeight}});
        ui::Image& frame = ui::CreateImage(slot, "Frame", ui::Stretch(), {}, kit::AccentColor(look.accent));
        frame.SetRaycastTarget(false);
        ui::CreateImage(slot, "Body", ui::Stretch(6.0f), {}, kit::kCardColor).SetRaycastTarget(false);
        ui::Text& number =
            kit::CreateBodyText(slot, "Number", ui::Anchored({0.5f, 1.0f}, {0.0f, -20.0f}, {260.0f, 100.0f}),
                                std::to_string(category), 96.0f);
        number.SetBold(true);
        number.SetColor(kit::AccentColor(look.accent));
        kit::CreateBodyText(slot, "Title", ui::Anchored({0.5f, 0.5f}, {0.0f, -50.0f}, {250.0f, 80.0f}), look.title,
                            24.0f)
            .SetBold(true);
        kit::CreateBodyText(slot, "Line", ui::Anchored({0.5f, 0.0f}, {0.0f, 20.0f}, {250.0f, 80.0f}), look.line, 19.0f);
        ui::Button& card = ui::CreateButton(slot, "Category" + std::to_string(category), ui::Stretch());
        // A clear sheet over the picture that lights up under the pointer and darkens the card while pressed.
        card.GetGameObject().GetComponent<ui::Image>()->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        card.SetColors({.normal = {1.0f, 1.0f, 1.0f, 0.0f},
                        .highlighted = {1.0f, 1.0f, 1.0f, 0.10f},
                        .pressed = {0.0f, 0.0f, 0.0f, 0.25f},
                        .selected = {1.0f, 1.0f, 1.0f, 0.06f},
                        .disabled = {1.0f, 1.0f, 1.0f, 0.0f}});
        // Locked until the screen opens it.
        card.SetInteractable(false);
        front::CreateLockOverlay(card.GetGameObject(), {0.0f, 40.0f});
        kit::Bind(card, host, "LevelSelection_KR41.OnLoading");
        kit::Bind(card, host, "LevelSelection_KR41.ChangeScene", core::Value::String(front::LevelScreenName(category)));
        screen->levelsContent.emplace_back(&card.GetGameObject());
    }

    core::GameObject& buttons = ui::CreateElement(canvas, "Buttons", ui::Stretch());
    screen->btns = &buttons;
    ui::Button& back = kit::CreateActionButton(
        buttons, "Back", "Back", ui::Anchored({0.0f, 1.0f}, {30.0f, -80.0f}, {170.0f, 60.0f}), kit::Accent::Dark);
    kit::Bind(back, host, "LevelSelection_KR41.OnBtnBack");

    screen->loading = front::CreateLoadingPanel(canvas, "Loading", false).root;
    front::AddKeyboardFocus(canvas,
                            {"Scroll/Content/Slot1/Category1", "Scroll/Content/Slot2/Category2",
                             "Scroll/Content/Slot3/Category3", "Scroll/Content/Slot4/Category4", "Buttons/Back"});
}

} // namespace

void RegisterLevelSelection(core::Engine& engine)
{
    engine.RegisterScene(std::string(front::kLevelSelectionScene), BuildLevelSelection);
}

} // namespace sf::scenes
