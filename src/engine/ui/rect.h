#pragma once
// Axis-aligned rectangles and the pure layout math of the UI: anchoring a child rect in its parent, the
// canvas scale factor, and mapping a scaled hierarchy to screen pixels. Canvas units have y up and the
// origin at the bottom left of the parent; screen pixels have y down and the origin at the top left, as
// mouse positions do. Pure functions, any thread.

#include "engine/core/math.h"

namespace sf::ui
{

using core::Vec2;

/// A rectangle given by its lower-left corner and size (width and height >= 0 for a valid rect).
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    /// The lower-left corner.
    Vec2 Min() const { return {x, y}; }
    /// The upper-right corner.
    Vec2 Max() const { return {x + width, y + height}; }
    /// The middle point.
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// The size as a vector.
    Vec2 Size() const { return {width, height}; }
    /// Whether the point lies inside or on the border.
    bool Contains(Vec2 point) const
    {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

/// The part of both rects; a zero-size rect at a's corner when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);

/// How an element sits in its parent: the anchor corners as fractions of the parent's rect, the pivot as a fraction
/// of its own rect, the pivot's offset from the anchor reference point, and the size beyond the anchors' span.
struct RectLayout
{
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
};

/// The element's rect in its parent's coordinates (canvas units). With anchors apart, the size follows the parent.
Rect ComputeLocalRect(const Rect& parent, const RectLayout& layout);

/// The anchored position and size delta that place an element at `target` (parent coordinates) with the given
/// anchors and pivot: the inverse of ComputeLocalRect.
RectLayout LayoutForRect(const Rect& parent, const Rect& target, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot);

/// Maps a level of the hierarchy to canvas-root coordinates: root = offset + local * scale (per axis).
struct RectFrame
{
    Vec2 offset{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};

    /// A rect of this level in root coordinates.
    Rect Map(const Rect& local) const;
    /// A root-coordinate point in this level's coordinates; the scale must not be zero.
    Vec2 Unmap(Vec2 root) const;
};

/// The frame of a child whose rect is `localRect` in the parent frame, scaled by `localScale` about its pivot.
RectFrame ChildFrame(const RectFrame& parent, const Rect& localRect, Vec2 pivot, Vec2 localScale);

/// How a canvas turns screen pixels into canvas units.
enum class ScaleMode
{
    ConstantPixelSize,   ///< One canvas unit is `scaleFactor` pixels whatever the screen size.
    ScaleWithScreenSize, ///< Canvas units follow the screen relative to a reference resolution.
    FitReference,        ///< Scaled so that the whole reference rect fits the screen, whatever its shape.
};

/// The canvas scaler's settings.
struct CanvasScalerDesc
{
    ScaleMode mode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 follows the width, 1 the height; blended logarithmically between.
    float matchWidthOrHeight = 0.5f;
    /// Pixels per canvas unit in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
};

/// Pixels per canvas unit for a screen of `screenPx`; 1 when the screen or reference size is not positive.
float CanvasScaleFactor(const CanvasScalerDesc& desc, Vec2 screenPx);

/// The smallest canvas, in canvas units, that an enlarged interface keeps: the screens are laid out for it.
inline constexpr Vec2 kSmallestScaledCanvas{1024.0f, 640.0f};
/// `baseFactor` scaled by the player's interface size (1 is as designed). Shrinking is always allowed; enlarging
/// stops where the canvas would get smaller than kSmallestScaledCanvas (never below the base factor).
float ApplyInterfaceScale(float baseFactor, float interfaceScale, Vec2 screenPx);

/// A rect in canvas-root units (y up) as screen pixels (y down, origin top left).
Rect CanvasToScreen(const Rect& canvasRect, float scaleFactor, Vec2 screenPx);
/// A screen pixel position as a canvas-root point.
Vec2 ScreenToCanvas(Vec2 screenPoint, float scaleFactor, Vec2 screenPx);

} // namespace sf::ui
