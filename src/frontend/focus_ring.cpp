/*
 * Follows the event system's selection and lays the ring object out around it. LateUpdate passes
 * the selected element, or null, to PlaceAround, which either hides the ring or converts the
 * target's screen rectangle into canvas units. This is redone on every late update, so the ring
 * follows a button that moves or resizes.
 */
#include "frontend/focus_ring.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(FocusRing)

void FocusRing::Describe(Builder& c)
{
    c.Field("ring", &FocusRing::ring);
    c.Field("ringPadding", &FocusRing::ringPadding);
}

void FocusRing::LateUpdate()
{
    const ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    PlaceAround(ui != nullptr ? ui->GetEventSystem().GetSelected() : nullptr);
}

void FocusRing::PlaceAround(const ui::Selectable* focused)
{
    core::GameObject* frame = ring.Get();
    if (frame == nullptr)
    {
        return;
    }
    auto* layout = frame->GetComponent<ui::RectTransform>();
    auto* canvas = GetGameObject().GetComponent<ui::Canvas>();
    auto* target = focused != nullptr ? focused->GetGameObject().GetComponent<ui::RectTransform>() : nullptr;
    const bool onThisCanvas = target != nullptr && canvas != nullptr && target->GetCanvas() == canvas;
    // Set before the early return, so losing the focus hides the ring instead of leaving it at its
    // last place.
    frame->SetActive(onThisCanvas && layout != nullptr);
    if (!onThisCanvas || layout == nullptr)
    {
        return;
    }
    // The focused rect in screen pixels (y down) as the canvas's own units (y up, origin bottom left).
    const ui::Rect pixels = target->GetScreenRect();
    const float scale = canvas->GetScaleFactor();
    const ui::Vec2 screen = ui::GetScreenSize(*frame);
    const ui::Vec2 lowerLeft = ui::ScreenToCanvas({pixels.x, pixels.y + pixels.height}, scale, screen);
    // With anchors and pivot at the lower left, the position is the ring's corner and sizeDelta
    // its full size. A 100 by 40 pixel button at scale 2 with padding 6 gives 62 by 32 units.
    layout->SetLayout({.anchorMin = {0.0f, 0.0f},
                       .anchorMax = {0.0f, 0.0f},
                       .pivot = {0.0f, 0.0f},
                       .anchoredPosition = lowerLeft - ui::Vec2(ringPadding),
                       .sizeDelta = ui::Vec2(pixels.width, pixels.height) / scale + ui::Vec2(2.0f * ringPadding)});
}

} // namespace sf::frontend
