#pragma once
// The visible part of a filled image: a polygon in the image's unit square (0..1 on both axes, y up), which
// the renderer maps onto the image's screen rect and uses as texture coordinates. Pure, any thread.

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace sf::ui
{

using core::Vec2;

/// How a filled image grows with its fill amount.
enum class FillMethod : uint8_t
{
    Horizontal,
    Vertical,
    Radial360,
};

/// Where the fill starts: Left/Right for horizontal, Bottom/Top for vertical, any for radial (the direction
/// from the centre that the sweep starts at).
enum class FillOrigin : uint8_t
{
    Bottom,
    Right,
    Top,
    Left,
};

/// The fill settings of an image.
struct FillDesc
{
    FillMethod method = FillMethod::Horizontal;
    FillOrigin origin = FillOrigin::Left;
    /// 0..1; values outside are clamped.
    float amount = 1.0f;
    /// Radial sweep direction.
    bool clockwise = true;
};

/// The visible region as a triangle fan around its first vertex; empty when nothing shows. Horizontal and vertical
/// fills give a quad; a radial fill gives the centre, then the boundary points in sweep order. An origin that
/// does not fit a linear method (Top for Horizontal) falls back to Left/Bottom.
std::vector<Vec2> ComputeFillPolygon(const FillDesc& desc);

/// The part of `boxSize` an image of aspect `aspect` (width / height) covers when it keeps its aspect, centred:
/// returned as {offset, size} in the box's units. The whole box when aspect is not positive.
struct FittedBox
{
    Vec2 offset{0.0f};
    Vec2 size{0.0f};
};
FittedBox FitAspect(Vec2 boxSize, float aspect);

} // namespace sf::ui
