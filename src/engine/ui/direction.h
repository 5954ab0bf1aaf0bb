#pragma once
// The direction a slider or scrollbar grows in. Main thread only for the helpers that touch components.

#include "engine/core/math.h"

#include <cstdint>

namespace sf::core
{
class GameObject;
}

namespace sf::ui
{

class RectTransform;

/// Which way the value grows along the element.
enum class Direction : uint8_t
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom,
};

/// 0 for horizontal directions, 1 for vertical ones.
int AxisOf(Direction direction);

/// Sets the rect's anchors to span [lo, hi] (fractions 0..1 of the value range) along the direction, and the full
/// parent across it.
void SetAnchorsAlong(RectTransform& rect, Direction direction, float lo, float hi);

/// Where a screen pixel point (y down) lies along `area`'s rect, as a fraction 0..1 in the direction (clamped).
float FractionAlong(const core::GameObject& area, Direction direction, core::Vec2 screenPoint);

/// The element's length along the direction in screen pixels.
float LengthAlong(const core::GameObject& area, Direction direction);

} // namespace sf::ui
