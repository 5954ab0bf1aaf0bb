#pragma once
// Scrollbar: a value 0..1 and a handle whose length is `size` (0..1) of the bar, as a scroll view shows how far
// its content is scrolled and how much of it is in view. Pressing the bar outside the handle centres the handle
// there; dragging moves it, keeping the point where it was grabbed. Main thread only.

#include "engine/ui/direction.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace sf::ui
{

class RectTransform;

/// A scroll position bar.
class Scrollbar final : public Selectable, public DragHandler
{
  public:
    /// Left to right, value 0, handle a fifth of the bar, continuous.
    Scrollbar() = default;

    /// The position, 0..1.
    float GetValue() const { return m_value; }
    /// Clamped to 0..1 (and snapped to the steps); listeners hear of a change only.
    void SetValue(float value);
    float GetSize() const { return m_size; }
    /// The handle's share of the bar, clamped to 0..1.
    void SetSize(float size);
    /// 0 or 1: continuous; n > 1: the value snaps to n evenly spaced positions.
    int GetNumberOfSteps() const { return m_steps; }
    void SetNumberOfSteps(int steps);
    /// Which way the value grows.
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction);

    /// The handle, whose anchors the bar sets; its parent is the area it slides in.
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
    float PointerFraction(Vec2 screenPoint) const;

    core::Ref<RectTransform> m_handle;
    std::vector<std::function<void(float)>> m_listeners;
    float m_value = 0.0f;
    float m_size = 0.2f;
    float m_grabOffset = 0.0f;
    int m_steps = 0;
    Direction m_direction = Direction::LeftToRight;
};

} // namespace sf::ui
