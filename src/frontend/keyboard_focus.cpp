#include "frontend/keyboard_focus.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(KeyboardFocus)

void KeyboardFocus::Describe(Builder& c)
{
    // The candidates are selectables, which the class tables do not carry; the scene fills them in code.
    c.Field("ring", &KeyboardFocus::ring);
    c.Field("ringPadding", &KeyboardFocus::ringPadding);
}

void KeyboardFocus::LateUpdate()
{
    ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    if (ui == nullptr)
    {
        return;
    }
    ui::EventSystem& events = ui->GetEventSystem();
    ui::Selectable* focused = events.GetSelected();
    const bool focusGone = focused == nullptr || !focused->CanInteract();

    m_wasAvailable.resize(candidates.size(), false);
    ui::Selectable* best = nullptr;
    ui::Selectable* arrived = nullptr;
    bool aboveFocus = true; // still looking at candidates ranked above the focused one
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        ui::Selectable* candidate = candidates[i].Get();
        const bool available = candidate != nullptr && candidate->CanInteract();
        if (candidate != nullptr && candidate == focused)
        {
            aboveFocus = false;
        }
        if (available && best == nullptr)
        {
            best = candidate;
        }
        if (available && !m_wasAvailable[i] && aboveFocus && arrived == nullptr)
        {
            arrived = candidate;
        }
        m_wasAvailable[i] = available;
    }
    if (focusGone)
    {
        events.SetSelected(best);
    }
    else if (arrived != nullptr && !aboveFocus)
    {
        // A better-ranked button appeared (a dialog over the menu): it takes the focus from the one below it.
        events.SetSelected(arrived);
    }
    PlaceRing(events.GetSelected());
}

void KeyboardFocus::PlaceRing(ui::Selectable* focused)
{
    core::GameObject* frame = ring.Get();
    if (frame == nullptr)
    {
        return;
    }
    auto* layout = frame->GetComponent<ui::RectTransform>();
    const core::Transform* canvasTransform = frame->GetTransform().GetParent();
    ui::Canvas* canvas =
        canvasTransform != nullptr ? canvasTransform->GetGameObject().GetComponent<ui::Canvas>() : nullptr;
    auto* target = focused != nullptr ? focused->GetGameObject().GetComponent<ui::RectTransform>() : nullptr;
    // Only a focus on this screen's canvas gets the ring; an advert's button on its own canvas does not.
    const bool onThisCanvas = target != nullptr && canvas != nullptr && target->GetCanvas() == canvas;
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
    layout->SetLayout({.anchorMin = {0.0f, 0.0f},
                       .anchorMax = {0.0f, 0.0f},
                       .pivot = {0.0f, 0.0f},
                       .anchoredPosition = lowerLeft - ui::Vec2(ringPadding),
                       .sizeDelta = ui::Vec2(pixels.width, pixels.height) / scale + ui::Vec2(2.0f * ringPadding)});
}

} // namespace sf::frontend
