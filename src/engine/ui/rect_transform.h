#pragma once
// RectTransform: where a UI element sits in its parent (anchors, pivot, anchored position, size delta), kept as a
// component beside the object's 3D Transform, whose local scale (x, y) scales the element about its pivot.
// Rects are in canvas units (y up) in the parent's coordinates; screen rects in pixels (y down, origin top left).
// Rotation is not part of UI layout. Main thread only.

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace sf::core
{
class GameObject;
}

namespace sf::ui
{

class Canvas;

/// An element's place in the layout: its local rect and the frame mapping its coordinates to screen pixels (y up).
struct UiNode
{
    RectFrame frame;
    Rect rect;

    /// The rect in screen pixels, y down.
    Rect ScreenRect(Vec2 screenPx) const;
};

/// The layout of one UI element.
class RectTransform final : public core::Component
{
  public:
    /// Centred, 100x100 units.
    RectTransform() = default;
    /// With the given layout.
    explicit RectTransform(const RectLayout& layout) : m_layout(layout) {}

    /// The whole layout at once.
    const RectLayout& GetLayout() const { return m_layout; }
    void SetLayout(const RectLayout& layout) { m_layout = layout; }
    /// Lower-left anchor as a fraction of the parent rect.
    Vec2 GetAnchorMin() const { return m_layout.anchorMin; }
    void SetAnchorMin(Vec2 anchor) { m_layout.anchorMin = anchor; }
    /// Upper-right anchor as a fraction of the parent rect.
    Vec2 GetAnchorMax() const { return m_layout.anchorMax; }
    void SetAnchorMax(Vec2 anchor) { m_layout.anchorMax = anchor; }
    /// The point of the element (fraction of its own rect) that is placed and that scale acts about.
    Vec2 GetPivot() const { return m_layout.pivot; }
    void SetPivot(Vec2 pivot) { m_layout.pivot = pivot; }
    /// The pivot's offset from the anchors' reference point, canvas units.
    Vec2 GetAnchoredPosition() const { return m_layout.anchoredPosition; }
    void SetAnchoredPosition(Vec2 position) { m_layout.anchoredPosition = position; }
    /// Size beyond the span of the anchors, canvas units (the size itself when the anchors meet).
    Vec2 GetSizeDelta() const { return m_layout.sizeDelta; }
    void SetSizeDelta(Vec2 size) { m_layout.sizeDelta = size; }

    /// The rect in the parent's coordinates (canvas units), computed from the current layout of every parent.
    Rect GetRect() const;
    /// The rect in screen pixels (y down), with every scale and the canvas scale applied.
    Rect GetScreenRect() const;
    /// A screen pixel position (y down) in this element's coordinates, the space GetRect() is in.
    Vec2 ScreenToLocal(Vec2 screenPoint) const;
    /// The root canvas this element is drawn on; nullptr when it is on none.
    Canvas* GetCanvas() const;

  private:
    RectLayout m_layout;
};

/// The layout of `object`: a root canvas fills the screen; an object without a RectTransform fills its parent;
/// an object on no canvas has an empty rect at the origin. Walks up the hierarchy on every call.
UiNode ComputeNode(const core::GameObject& object);

/// The layout of `child` given its parent's.
UiNode ComputeChildNode(const UiNode& parent, const core::GameObject& child);

/// The screen size the UI lays out for (the UI system's, or the 1280x720 reference when there is none).
Vec2 GetScreenSize(const core::GameObject& object);

} // namespace sf::ui
