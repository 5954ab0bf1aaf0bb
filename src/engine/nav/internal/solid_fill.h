#pragma once
// Filling solid shapes into a Recast height field: each grid column whose centre line passes through a solid gets
// one span from where the line enters the solid to where it leaves it.

#include "engine/nav/nav_geometry.h"

#include <optional>
#include <span>

struct rcHeightfield;
class rcContext;

namespace sf::nav::detail
{

/// Where the vertical line through (x, z) runs inside a solid.
struct SolidInterval
{
    float bottom = 0.0f;
    float top = 0.0f;
    bool walkableTop = false; ///< The surface where the line leaves the solid is no steeper than the limit.
};

/// The part of the vertical line through (x, z) inside `solid`, or empty when the line misses it. `minUp` is the
/// cosine of the steepest walkable slope.
std::optional<SolidInterval> VerticalInterval(const NavSolid& solid, float x, float z, float minUp);

/// Adds the spans of every solid to `field`, but for boxes lower than `agentHeight` (their surface triangles are
/// enough); returns false when Recast runs out of memory.
bool FillSolids(rcContext& ctx, rcHeightfield& field, std::span<const NavSolid> solids, float minUp,
                int flagMergeThreshold, float agentHeight);

} // namespace sf::nav::detail
