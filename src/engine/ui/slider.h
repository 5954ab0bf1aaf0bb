#pragma once
// Slider: a value between a minimum and a maximum (clamped, optionally whole numbers), shown by a fill rect and a
// handle rect whose anchors follow the value. A pointer sets the value where it presses and drags; with the focus,
// arrows along its direction step it by a tenth of the range (1 for whole numbers). Main thread only.

#include "engine/ui/direction.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace sf::ui
{

class RectTransform;

/// A value bar.
class Slider final : public Selectable, public DragHandler
{
  public:
    /// Range 0..1, value 0, left to right.
    Slider() = default;

    /// The ends of the range.
    float GetMinValue() const { return m_min; }
    float GetMaxValue() const { return m_max; }
    /// Sets the range (swapped when given the wrong way round) and re-clamps the value.
    void SetRange(float minValue, float maxValue);
    bool GetWholeNumbers() const { return m_wholeNumbers; }
    /// Rounds the value to whole numbers from now on (and now).
    void SetWholeNumbers(bool whole);
    /// Which way the value grows.
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction);

    /// The current value, always within the range.
    float GetValue() const { return m_value; }
    /// Clamps to the range (and rounds for whole numbers); listeners hear of a change only.
    void SetValue(float value);
    /// The value as 0..1 of the range (0 when the range is empty).
    float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);

    /// The rect stretched from the start to the value (its anchors are set by the slider).
    void SetFillRect(RectTransform* fill);
    /// The rect placed at the value.
    void SetHandleRect(RectTransform* handle);
    /// Called with the new value after each change.
    void AddListener(std::function<void(float)> listener) { m_listeners.push_back(std::move(listener)); }

    void OnDrag(const PointerEvent& event) override;

  protected:
    void OnPointerDown(const PointerEvent& event) override;
    bool OnMove(NavDirection direction) override;

  private:
    float Constrain(float value) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screenPoint);

    core::Ref<RectTransform> m_fill;
    core::Ref<RectTransform> m_handle;
    std::vector<std::function<void(float)>> m_listeners;
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_value = 0.0f;
    Direction m_direction = Direction::LeftToRight;
    bool m_wholeNumbers = false;
};

} // namespace sf::ui
