#pragma once
// Solid shapes through the columns of a grid: each column that a solid reaches into is probed along a vertical line
// (at the column's centre, moved into the solid's bounds) for where it enters and leaves the solid. Filling them into a
// Recast height field gives each such column one span.

#include "engine/nav/nav_geometry.h"

#include <array>
#include <optional>
#include <span>

struct rcHeightfield;
class rcContext;

namespace sf::nav::detail
{

/// Where the vertical line through a column runs inside a solid, world heights.
struct SolidInterval
{
    float bottom = 0.0f;
    float top = 0.0f;
    bool walkableTop = false; ///< The surface where the line leaves the solid is no steeper than the limit.
};

/// Square columns: column (cx, cz) covers minX + [cx, cx + 1) * cell on X and the same from minZ on Z.
struct ColumnGrid
{
    float minX = 0.0f;
    float minZ = 0.0f;
    float cell = 1.0f;
    int width = 0;
    int height = 0;
};

/// One solid made ready for probing the columns of a grid: the range of columns it reaches into and, for each of them,
/// where the column's line runs inside it. A top is walkable when the face it lies on is no steeper than `minUp` (the
/// cosine of the steepest walkable slope) allows.
class SolidColumns
{
  public:
    SolidColumns(const NavSolid& solid, float minUp, const ColumnGrid& grid);

    /// Where column (cx, cz) runs inside the solid; empty when it passes by.
    std::optional<SolidInterval> At(int cx, int cz) const;
    /// The interval of every column in range, when the solid is an upright box square to the grid (as most of a town
    /// is): each column of the range then passes through it at the same heights.
    const std::optional<SolidInterval>& SquareInterval() const { return m_squareInterval; }

    int x0 = 0; ///< The columns the solid's bounds reach into, inclusive.
    int x1 = -1;
    int z0 = 0;
    int z1 = -1;

  private:
    const NavSolid& m_solid;
    const ColumnGrid& m_grid;
    float m_minUp;
    core::Vec3 m_direction{0.0f};
    core::Vec3 m_inverseDirection{0.0f};
    std::array<bool, 3> m_walkableExit{};
    bool m_upright = false;
    std::optional<SolidInterval> m_uprightInterval;
    std::optional<SolidInterval> m_squareInterval;
    core::Vec3 m_probeMin{0.0f};
    core::Vec3 m_probeMax{0.0f};
};

/// Calls `visit(cx, cz, interval)` for every column of `grid` that `solid` reaches into.
template <typename Visit>
void ForEachSolidColumn(const NavSolid& solid, float minUp, const ColumnGrid& grid, Visit&& visit)
{
    const SolidColumns columns(solid, minUp, grid);
    if (const std::optional<SolidInterval>& square = columns.SquareInterval())
    {
        for (int cz = columns.z0; cz <= columns.z1; ++cz)
        {
            for (int cx = columns.x0; cx <= columns.x1; ++cx)
            {
                visit(cx, cz, *square);
            }
        }
        return;
    }
    for (int cz = columns.z0; cz <= columns.z1; ++cz)
    {
        for (int cx = columns.x0; cx <= columns.x1; ++cx)
        {
            if (const std::optional<SolidInterval> inside = columns.At(cx, cz))
            {
                visit(cx, cz, *inside);
            }
        }
    }
}

/// Adds the spans of every solid to `field`; returns false when Recast runs out of memory.
bool FillSolids(rcContext& ctx, rcHeightfield& field, std::span<const NavSolid> solids, float minUp,
                int flagMergeThreshold);

} // namespace sf::nav::detail
