#pragma once
// Filling solid shapes into a Recast height field: each grid column that a solid reaches into gets one span from where
// a vertical line through the column (at its centre, moved into the solid's bounds) enters the solid to where it
// leaves it.

#include "engine/nav/nav_geometry.h"

#include <span>

struct rcHeightfield;
class rcContext;

namespace sf::nav::detail
{

/// Adds the spans of every solid to `field`, the top of each walkable when the face it lies on is no steeper than
/// `minUp` (the cosine of the steepest walkable slope) allows; returns false when Recast runs out of memory.
bool FillSolids(rcContext& ctx, rcHeightfield& field, std::span<const NavSolid> solids, float minUp,
                int flagMergeThreshold);

} // namespace sf::nav::detail
