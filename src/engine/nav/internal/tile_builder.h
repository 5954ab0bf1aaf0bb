#pragma once
// Building a navigation mesh tile by tile: the grid of square tiles over the geometry, and the Recast pipeline that
// turns the geometry around one tile into Detour tile data. A TileBuilder owns its copy of the geometry and is
// read-only once made, so any thread may build tiles with it. Units: metres.

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace sf::nav::detail
{

/// Where the tiles lie: tile (x, z) covers origin + [x, x + 1) * tileSize on X and the same on Z.
struct TileLayout
{
    core::Vec3 origin{0.0f};
    float tileSize = 0.0f; ///< Side of one tile, m.
    int tilesX = 0;
    int tilesZ = 0;
    int polyBits = 0; ///< Bits of a polygon reference that number the polygons of one tile.

    int TileCount() const { return tilesX * tilesZ; }
};

/// Polygon flag given to every walkable polygon; the default query filter accepts any non-zero flag.
inline constexpr unsigned short kWalkablePolyFlag = 1;

/// Cells round a tile that its build sees of the neighbours' geometry: the agent's radius and a few more.
int TileBorderCells(const NavMeshDesc& desc);

struct DetourFree
{
    void operator()(unsigned char* data) const;
};

/// The Detour data of one tile; `data` is null when no walkable surface falls in the tile.
struct TileData
{
    int x = 0;
    int z = 0;
    std::unique_ptr<unsigned char, DetourFree> data;
    int size = 0;
    int polygonCount = 0;
};

/// Builds the tiles of one navigation mesh.
class TileBuilder
{
  public:
    /// Checks the settings and the geometry; fails with InvalidInput, saying what to change, for bad settings,
    /// malformed or non-finite geometry, or more tiles than a mesh holds.
    [[nodiscard]] static Result<TileBuilder> Create(NavGeometry geometry, const NavMeshDesc& desc);

    const TileLayout& GetLayout() const { return m_layout; }
    const NavMeshDesc& GetDesc() const { return m_desc; }
    const NavGeometry& GetGeometry() const { return m_geometry; }

    /// Builds tile (x, z). Fails with IoError when Recast runs out of memory, InvalidInput when the tile holds more
    /// vertices or polygons than a tile can (raise cellSize or lower tileSizeCells).
    [[nodiscard]] Result<TileData> Build(int x, int z) const;

    /// Every tile in a fixed order: nearest the closest of `firstNear` first (where a level's agents start), or
    /// nearest the middle of the geometry when it is empty.
    std::vector<std::pair<int, int>> TileOrder(std::span<const core::Vec3> firstNear = {}) const;

  private:
    TileBuilder(NavGeometry geometry, const NavMeshDesc& desc, const TileLayout& layout, core::Vec3 boundsMin,
                core::Vec3 boundsMax);
    void FileByTile();

    NavGeometry m_geometry;
    NavMeshDesc m_desc;
    TileLayout m_layout;
    core::Vec3 m_boundsMin;
    core::Vec3 m_boundsMax;
    std::vector<unsigned char> m_walkable; ///< Per triangle: RC_WALKABLE_AREA or RC_NULL_AREA.
    /// Per tile (x + z * tilesX): the triangles and the solids that reach into it or its border.
    std::vector<std::vector<std::uint32_t>> m_tileTriangles;
    std::vector<std::vector<std::uint32_t>> m_tileSolids;
};

} // namespace sf::nav::detail
