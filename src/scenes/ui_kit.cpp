/*
 * Builds dialogs, body texts and buttons with one shared set of sizes and colours. A caller can
 * create a dialog, put texts and buttons on the card it returns, place the buttons with slots
 * computed from the same card width, and bind each to a named operation. Dialogs and buttons take
 * their accent through the overload that asks the engine, so they follow the HUD palette. Nothing
 * is remembered between calls.
 */
#include "scenes/ui_kit.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "scenes/hud_palette.h"

#include <algorithm>
#include <string>

namespace sf::scenes::kit
{
namespace
{

constexpr float kFrameWidth = 3.0f;
constexpr float kTitleHeight = 64.0f;
constexpr float kButtonHeight = 64.0f;
constexpr float kButtonGap = 18.0f;
constexpr float kButtonMargin = 28.0f;
constexpr float kButtonMaxWidth = 260.0f;

} // namespace

ui::Color AccentColor(Accent accent)
{
    switch (accent)
    {
    case Accent::Neutral:
        return {0.20f, 0.45f, 0.78f, 1.0f};
    case Accent::Good:
        return {0.16f, 0.62f, 0.33f, 1.0f};
    case Accent::Bad:
        return {0.78f, 0.18f, 0.18f, 1.0f};
    case Accent::Warning:
        return {0.90f, 0.58f, 0.10f, 1.0f};
    case Accent::Dark:
        return {0.24f, 0.28f, 0.34f, 1.0f};
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it shows as white.
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

ui::Color AccentColor(Accent accent, core::Engine& engine)
{
    switch (accent)
    {
    case Accent::Good:
        return LookOf(HudRole::Success, engine).colour;
    case Accent::Bad:
        return LookOf(HudRole::Failure, engine).colour;
    case Accent::Warning:
        return LookOf(HudRole::Warning, engine).colour;
    case Accent::Neutral:
    case Accent::Dark:
        // These two have no HUD role here, so they take the fixed colours below.
        break;
    }
    return AccentColor(accent);
}

Dialog CreateDialog(core::GameObject& canvas, std::string_view name, std::string_view title, Accent accent,
                    ui::Vec2 cardSize, bool startActive)
{
    ui::Image& backdrop = ui::CreateImage(canvas, name, ui::Stretch(), {}, kBackdropColor);
    // The backdrop is the root and the card is its child, so switching the root switches the whole
    // dialog.
    core::GameObject& root = backdrop.GetGameObject();

    // The card is its frame in the accent colour with the dark body inset by the frame's width.
    const ui::Color colour = AccentColor(accent, canvas.GetEngine());
    ui::Image& frame = ui::CreateImage(root, "Card", ui::Anchored({0.5f, 0.5f}, {0.0f, 0.0f}, cardSize), {}, colour);
    core::GameObject& card = frame.GetGameObject();
    (void)ui::CreateImage(card, "Body", ui::Stretch(kFrameWidth), {}, kCardColor);

    // Moved down by one frame width and narrowed by two, so the bar sits inside the frame: a
    // 500-unit card gets a 494-unit bar.
    ui::RectLayout titleBar =
        ui::Anchored({0.5f, 1.0f}, {0.0f, -kFrameWidth}, {cardSize.x - 2.0f * kFrameWidth, kTitleHeight});
    core::GameObject& bar = ui::CreateImage(card, "TitleBar", titleBar, {}, colour).GetGameObject();
    (void)ui::CreateText(bar, "Title", ui::Stretch(),
                         {.text = std::string(title),
                          .fontSize = 34.0f,
                          .alignment = ui::TextAnchor::MiddleCenter,
                          .color = {1.0f, 1.0f, 1.0f, 1.0f},
                          .bold = true,
                          .wrap = false});
    // Set last, once the card and title bar hang under the root, so one call covers them all.
    root.SetActive(startActive);
    return {&root, &card};
}

ui::Text& CreateBodyText(core::GameObject& parent, std::string_view name, const ui::RectLayout& layout,
                         std::string_view text, float fontSize)
{
    ui::Text& body = ui::CreateText(parent, name, layout,
                                    {.text = std::string(text),
                                     .fontSize = fontSize,
                                     .alignment = ui::TextAnchor::MiddleCenter,
                                     .color = kTextColor});
    // The text takes no pointer hits, so it cannot block a control it overlaps.
    body.SetRaycastTarget(false);
    return body;
}

ui::Button& CreateActionButton(core::GameObject& parent, std::string_view name, std::string_view label,
                               const ui::RectLayout& layout, Accent accent)
{
    ui::Button& button = ui::CreateButton(parent, name, layout);
    // A button without an image on its own object is left untinted.
    if (auto* image = button.GetGameObject().GetComponent<ui::Image>())
    {
        image->SetColor(AccentColor(accent, parent.GetEngine()));
    }
    ui::Text& text = ui::CreateText(button.GetGameObject(), "Text", ui::Stretch(),
                                    {.text = std::string(label),
                                     .fontSize = 26.0f,
                                     .alignment = ui::TextAnchor::MiddleCenter,
                                     .color = {1.0f, 1.0f, 1.0f, 1.0f},
                                     .bold = true,
                                     .wrap = false});
    // The label stretches over the whole button; as a raycast target it would take the hits meant
    // for the button.
    text.SetRaycastTarget(false);
    return button;
}

// Index counts from 0 at the left; count must be at least 1, since the width is divided by it.
ui::RectLayout ButtonRowSlot(int index, int count, float cardWidth)
{
    const float n = static_cast<float>(count);
    // An equal share of what two margins and n - 1 gaps leave, up to the maximum. Two buttons on a
    // 500-unit card get (500 - 56 - 18) / 2 = 213; three on a 900-unit card would get 269.3 and
    // are held to 260.
    const float width = std::min(kButtonMaxWidth, (cardWidth - 2.0f * kButtonMargin - (n - 1.0f) * kButtonGap) / n);
    // The row is centred on the card.
    const float rowWidth = n * width + (n - 1.0f) * kButtonGap;
    // Uncapped, the row starts at the margin: the 213-unit pair sits at 28 and 259. Capped, the
    // spare space is split between both sides: the three 260-unit buttons form an 816-unit row at
    // 42, 320 and 598.
    const float x = (cardWidth - rowWidth) * 0.5f + static_cast<float>(index) * (width + kButtonGap);
    return {.anchorMin = {0.0f, 0.0f},
            .anchorMax = {0.0f, 0.0f},
            .pivot = {0.0f, 0.0f},
            .anchoredPosition = {x, kButtonMargin},
            .sizeDelta = {width, kButtonHeight}};
}

void Bind(ui::Button& button, core::GameObject& target, std::string_view operation, const core::Value& argument)
{
    button.GetOnClick().AddBinding({&target, std::string(operation), argument});
}

} // namespace sf::scenes::kit
