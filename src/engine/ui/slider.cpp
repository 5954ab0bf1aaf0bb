/*
 * Keeps a value inside a range and converts it to and from a 0..1 fraction, which places the fill
 * and the handle. Pointer input becomes a fraction and focus moves become a step, and both end in
 * SetValue. That method constrains first and returns early when nothing changed, so listeners and
 * visuals run only for a real change.
 */
#include "engine/ui/slider.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace sf::ui
{

void Slider::SetRange(float minValue, float maxValue)
{
    m_min = std::min(minValue, maxValue);
    m_max = std::max(minValue, maxValue);
    SetValue(m_value);
    // Needed even when the value survives the new range, because SetValue then returns early while
    // the fraction has changed: 5 is at 0.5 in 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole)
{
    m_wholeNumbers = whole;
    SetValue(m_value);
}

void Slider::SetDirection(Direction direction)
{
    m_direction = direction;
    UpdateVisuals();
}

float Slider::Constrain(float value) const
{
    value = std::clamp(value, m_min, m_max);
    return m_wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value)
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

float Slider::GetNormalizedValue() const
{
    // An empty range would divide by zero, so it reads as the start.
    return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f;
}

void Slider::SetNormalizedValue(float normalized)
{
    // In the range 10..20, 0.25 gives 12.5. With whole numbers SetValue rounds that to 13, so
    // GetNormalizedValue then returns 0.3.
    SetValue(m_min + (m_max - m_min) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetFillRect(RectTransform* fill)
{
    m_fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle)
{
    m_handle = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    const float t = GetNormalizedValue();
    if (RectTransform* fill = m_fill.Get())
    {
        SetAnchorsAlong(*fill, m_direction, 0.0f, t);
    }
    if (RectTransform* handle = m_handle.Get())
    {
        // Both anchors meet at the value, so the handle marks a point where the fill covers a
        // stretch.
        SetAnchorsAlong(*handle, m_direction, t, t);
    }
}

void Slider::SetFromPointer(Vec2 screenPoint)
{
    // The handle's parent is the area it travels, as the fill's parent is the area it fills; the slider's own rect
    // serves when neither is set.
    const core::GameObject* area = &GetGameObject();
    // The handle is tried before the fill, and a part without a parent is passed over.
    for (const RectTransform* part : {m_handle.Get(), m_fill.Get()})
    {
        if (part != nullptr && part->GetTransform().GetParent() != nullptr)
        {
            area = &part->GetTransform().GetParent()->GetGameObject();
            break;
        }
    }
    SetNormalizedValue(FractionAlong(*area, m_direction, screenPoint));
}

void Slider::OnPointerDown(const PointerEvent& event)
{
    // The press event fires before the value changes, so its handlers still see the old value.
    Selectable::OnPointerDown(event);
    SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event)
{
    if (CanInteract())
    {
        SetFromPointer(event.position);
    }
}

bool Slider::OnMove(NavDirection direction)
{
    const bool horizontal = AxisOf(m_direction) == 0;
    const bool alongAxis = horizontal == (direction == NavDirection::Left || direction == NavDirection::Right);
    if (!alongAxis)
    {
        return false;
    }
    const bool towardsEnd = direction == NavDirection::Right || direction == NavDirection::Up;
    const bool reversed = m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    const float step = m_wholeNumbers ? 1.0f : (m_max - m_min) * 0.1f;
    // Right and Up raise the value unless the direction is reversed: in 0..50, Right adds 5 for
    // LeftToRight and takes 5 away for RightToLeft. At an end SetValue clamps, and the move still
    // counts as used.
    SetValue(m_value + (towardsEnd != reversed ? step : -step));
    return true;
}

} // namespace sf::ui
