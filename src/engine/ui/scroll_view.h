#pragma once
// ScrollView: moves a content rect behind a viewport by wheel and drag, clamped so the content always covers the
// viewport (content smaller than the viewport sits at its pivot's side). Scrollbars, when set, show and set the
// position. Put a RectMask on the viewport to clip what lies outside it. Main thread only.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect.h"
#include "engine/ui/selectable.h"

namespace sf::ui
{

class RectTransform;
class Scrollbar;

/// A scrolling area.
class ScrollView final : public core::Component, public DragHandler
{
  public:
    /// Scrolls both ways, 20 units per wheel step, no content yet.
    ScrollView() = default;

    /// The rect that moves.
    RectTransform* GetContent() const;
    void SetContent(RectTransform* content);
    /// The rect it is seen through; this object when none is set.
    void SetViewport(RectTransform* viewport);
    /// Whether the content moves sideways.
    bool IsHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool on) { m_horizontal = on; }
    /// Whether the content moves up and down.
    bool IsVertical() const { return m_vertical; }
    void SetVertical(bool on) { m_vertical = on; }
    /// Canvas units moved per wheel step.
    float GetScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float units) { m_scrollSensitivity = units; }
    /// Bars that show the position and move it; their size shows how much of the content is in view.
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    /// How far the content is scrolled on each axis, 0..1: x 0 shows its left edge, y 0 its bottom edge. 0 on an
    /// axis where the content fits in the viewport.
    Vec2 GetNormalizedPosition() const;
    /// Scrolls there (clamped to 0..1).
    void SetNormalizedPosition(Vec2 position);
    /// Scrolls, on the enabled axes, just far enough that `element` (inside the content) is wholly in view, or
    /// as much of it as fits; nothing when it is in view already.
    void Reveal(const core::GameObject& element);
    /// Wheel steps over the view: positive moves towards the top (or the left when only horizontal).
    void Scroll(float steps);
    /// Moves the content by a screen pixel delta (y down) on its enabled axes, then clamps.
    void MoveBy(Vec2 screenDelta);
    /// Clamps the content and brings the bars in step; the UI system calls it every frame.
    void Refresh();

    void OnDrag(const PointerEvent& event) override;

  private:
    struct Bounds
    {
        Rect view;
        Rect content;
        Vec2 parentScale;
    };
    bool GetBounds(Bounds* outBounds) const;
    void MoveContentPx(Vec2 delta);
    void SetAxisPosition(int axis, float position);

    core::Ref<RectTransform> m_content;
    core::Ref<RectTransform> m_viewport;
    core::Ref<Scrollbar> m_horizontalBar;
    core::Ref<Scrollbar> m_verticalBar;
    float m_scrollSensitivity = 20.0f;
    bool m_horizontal = true;
    bool m_vertical = true;
    bool m_syncingBars = false;
};

} // namespace sf::ui
