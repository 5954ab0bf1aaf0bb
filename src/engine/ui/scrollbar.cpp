/*
 * Converts between a 0..1 value and the place of the handle, in both directions. UpdateVisuals
 * turns value and size into the handle's anchors; OnPointerDown and OnDrag turn a pointer position
 * back into a value, using the grab offset that a press leaves for the drags after it. Drags,
 * focus moves and step changes go through SetValue, which constrains, stores, redraws and then
 * tells the listeners.
 */
#include "engine/ui/scrollbar.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace sf::ui
{

float Scrollbar::Constrain(float value) const
{
    value = std::clamp(value, 0.0f, 1.0f);
    // With 5 steps, 0.3 becomes round(0.3 * 4) / 4 = 0.25. A single step would divide by zero
    // here, so it counts as continuous.
    if (m_steps > 1)
    {
        const float last = static_cast<float>(m_steps - 1);
        value = std::round(value * last) / last;
    }
    return value;
}

void Scrollbar::SetValue(float value)
{
    const float constrained = Constrain(value);
    if (constrained == m_value)
    {
        return;
    }
    m_value = constrained;
    UpdateVisuals();
    for (const std::function<void(float)>& listener : m_listeners)
    {
        listener(m_value);
    }
}

void Scrollbar::SetSize(float size)
{
    m_size = std::clamp(size, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps)
{
    m_steps = std::max(steps, 0);
    SetValue(m_value);
}

void Scrollbar::SetDirection(Direction direction)
{
    m_direction = direction;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* handle)
{
    m_handle = handle;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals()
{
    if (RectTransform* handle = m_handle.Get())
    {
        // The handle's start travels only the length the handle leaves free: at value 0.5 and size
        // 0.2 it spans 0.4 to 0.6, and at value 1 it ends at 1.
        const float start = m_value * (1.0f - m_size);
        SetAnchorsAlong(*handle, m_direction, start, start + m_size);
    }
}

float Scrollbar::PointerFraction(Vec2 screenPoint) const
{
    const RectTransform* handle = m_handle.Get();
    const core::Transform* area = handle != nullptr ? handle->GetTransform().GetParent() : nullptr;
    return FractionAlong(area != nullptr ? area->GetGameObject() : GetGameObject(), m_direction, screenPoint);
}

void Scrollbar::OnPointerDown(const PointerEvent& event)
{
    Selectable::OnPointerDown(event);
    const float at = PointerFraction(event.position);
    const float start = m_value * (1.0f - m_size);
    const bool onHandle = at >= start && at <= start + m_size;
    // Must be set before OnDrag, which subtracts it. With the handle at 0.4 to 0.6, a press at
    // 0.45 stores 0.05 and moves nothing; a press at 0.9 stores 0.1 and gives (0.9 - 0.1) / 0.8 =
    // 1.
    m_grabOffset = onHandle ? at - start : m_size * 0.5f;
    if (!onHandle)
    {
        OnDrag(event);
    }
}

void Scrollbar::OnDrag(const PointerEvent& event)
{
    // A handle as long as the bar has no travel, and the division below would be by zero.
    if (!CanInteract() || m_size >= 1.0f)
    {
        return;
    }
    SetValue((PointerFraction(event.position) - m_grabOffset) / (1.0f - m_size));
}

bool Scrollbar::OnMove(NavDirection direction)
{
    const bool horizontal = AxisOf(m_direction) == 0;
    if (horizontal != (direction == NavDirection::Left || direction == NavDirection::Right))
    {
        return false;
    }
    const bool towardsEnd = direction == NavDirection::Right || direction == NavDirection::Up;
    const bool reversed = m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    const float step = m_steps > 1 ? 1.0f / static_cast<float>(m_steps - 1) : 0.1f;
    SetValue(m_value + (towardsEnd != reversed ? step : -step));
    return true;
}

} // namespace sf::ui
