#pragma once
// One navigation mesh tile made straight from the tops of solids, without Recast's voxels: each column of the tile's
// grid takes the highest solid top within the walkable heights that leaves room for the agent's head; the cells at a
// drop and those within the agent's radius of a wall, a post or a drop are taken away, as Recast's filters and erosion
// would; the cells left are joined into rectangles on each flat or sloped face and handed to Detour as polygons. Any
// thread. Units: metres.

#include "engine/core/result.h"
#include "engine/nav/internal/tile_builder.h"

#include <span>

namespace sf::nav::detail
{

/// Where a tile lies: its index, its square's lower corner (world X and Z) and the bits a polygon number may use.
struct TileFrame
{
    int x = 0;
    int z = 0;
    float minX = 0.0f;
    float minZ = 0.0f;
    int polyBits = 0;
};

/// Builds the tile of `frame` from `solids`, the solids that reach into its square grown by its border. Fails with
/// InvalidInput when the tile would hold more polygons or vertices than a tile can.
[[nodiscard]] Result<TileData> BuildSolidTopTile(const NavMeshDesc& desc, const TileFrame& frame,
                                                 std::span<const NavSolid* const> solids);

} // namespace sf::nav::detail
