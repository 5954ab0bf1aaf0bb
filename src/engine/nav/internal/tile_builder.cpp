// [SECTION] Checks of settings and geometry
// [SECTION] Layout and order of the tiles
// [SECTION] One tile

#include "engine/nav/internal/tile_builder.h"

#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/internal/solid_fill.h"
#include "engine/nav/internal/solid_top_tile.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace sf::nav::detail
{
namespace
{

// A polygon reference has 32 bits; Detour needs 10 of them for the salt, the rest number tiles and their polygons.
// Up to 1024 tiles leaves room for 4096 polygons in each, far more than a tile of a level holds.
constexpr int kTileAndPolyBits = 22;
constexpr int kMaxTileBits = 10;
// Extra cells around a tile beyond the agent radius, so that the erosion and the outlines near the tile's edge see
// the geometry of the neighbour (Recast's own samples use 3).
constexpr int kBorderPadCells = 3;

// Collects Recast's error lines so that a failed build can say why.
class BuildContext final : public rcContext
{
  public:
    // Passing true switches logging on; with it off, rcContext would not call doLog.
    BuildContext() : rcContext(true) {}
    const std::string& LastError() const { return m_lastError; }

  protected:
    // Keeps a copy of the latest error, since the message buffer belongs to the caller and is gone
    // after the call.
    void doLog(const rcLogCategory category, const char* msg, const int len) override
    {
        if (category == RC_LOG_ERROR && len > 0)
        {
            m_lastError.assign(msg, static_cast<std::size_t>(len));
        }
    }

  private:
    std::string m_lastError;
};

// Recast's objects must go back through Recast's own free functions. With the function as a
// template argument the deleter holds no state.
template <typename T, void (*Free)(T*)> struct RecastDeleter
{
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

Error Invalid(std::string message)
{
    return Error{ErrorCode::InvalidInput, std::move(message)};
}

// Turns a failed Recast step into an error. An allocation that returns null may leave no log line,
// hence the fallback reason.
Error StepFailed(const BuildContext& ctx, int x, int z, const char* step)
{
    const std::string reason = ctx.LastError().empty() ? std::string("out of memory") : ctx.LastError();
    return Error{ErrorCode::IoError,
                 fmt::format("navigation mesh tile ({}, {}) failed while {}: {}", x, z, step, reason)};
}

// [SECTION] Checks of settings and geometry

std::optional<Error> CheckDesc(const NavMeshDesc& d)
{
    // The comparisons are written negated so that NaN fails as well: NaN > 0 is false, so its
    // negation rejects the value.
    if (!(d.cellSize > 0.0f) || !(d.cellHeight > 0.0f))
    {
        return Invalid("navigation mesh cellSize and cellHeight must be greater than 0");
    }
    if (!(d.agentHeight > 0.0f) || !(d.agentRadius >= 0.0f) || !(d.agentMaxClimb >= 0.0f))
    {
        return Invalid("navigation mesh agentHeight must be greater than 0, agentRadius and agentMaxClimb at least 0");
    }
    // 90 degrees is left out because its cosine is about 0, and WalkableAreas would then accept
    // vertical walls.
    if (!(d.walkableSlopeDeg >= 0.0f && d.walkableSlopeDeg < 90.0f))
    {
        return Invalid(fmt::format("navigation mesh walkableSlopeDeg {} must lie in [0, 90)", d.walkableSlopeDeg));
    }
    // Detour numbers its search nodes with 16 bits and reserves the highest value for "no node".
    if (d.maxSearchNodes < 1 || d.maxSearchNodes > 65535)
    {
        return Invalid(fmt::format("navigation mesh maxSearchNodes {} must lie in [1, 65535]", d.maxSearchNodes));
    }
    if (d.tileSizeCells < 16 || d.tileSizeCells > 1024)
    {
        return Invalid(fmt::format("navigation mesh tileSizeCells {} must lie in [16, 1024]", d.tileSizeCells));
    }
    if (!(d.walkableMinY <= d.walkableMaxY))
    {
        return Invalid(fmt::format("navigation mesh walkableMinY {} must not lie above walkableMaxY {}", d.walkableMinY,
                                   d.walkableMaxY));
    }
    return std::nullopt;
}

std::optional<Error> CheckGeometry(const NavGeometry& geometry)
{
    const std::vector<core::Vec3>& vertices = geometry.vertices;
    const std::vector<std::uint32_t>& indices = geometry.indices;
    // Later code reads the indices in threes without checking for a remainder.
    if (indices.size() % 3 != 0 || geometry.IsEmpty())
    {
        return Invalid(
            fmt::format("navigation mesh geometry needs three indices per triangle, got {}", indices.size()));
    }
    // Recast takes counts and vertex indices as int, and Build narrows them without a further
    // check.
    if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        indices.size() / 3 > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        return Invalid("navigation mesh geometry is too large: split the level");
    }
    auto finite = [](const core::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        // A NaN coordinate could otherwise reach the float-to-int casts in FileByTile, where the
        // conversion is undefined.
        if (!finite(vertices[i]))
        {
            return Invalid(fmt::format("navigation mesh vertex {} is not finite", i));
        }
    }
    for (std::size_t i = 0; i < indices.size(); ++i)
    {
        // Bounds, WalkableAreas and FileByTile subscript the vertices with these indices
        // unchecked, so this has to run before them.
        if (indices[i] >= vertices.size())
        {
            return Invalid(
                fmt::format("navigation mesh index {} refers to vertex {} of {}", i, indices[i], vertices.size()));
        }
    }
    for (std::size_t i = 0; i < geometry.solids.size(); ++i)
    {
        const NavSolid& solid = geometry.solids[i];
        // The negated test turns away a negative radius and a NaN one alike.
        if (!finite(solid.boundsMin) || !finite(solid.boundsMax) || !(solid.radius >= 0.0f))
        {
            return Invalid(fmt::format("navigation mesh solid {} has a non-finite size or place", i));
        }
    }
    return std::nullopt;
}

// Walkable when the slope is gentle enough, whichever way the triangle is wound: geometry comes from colliders and
// meshes of either winding, and a closed solid only exposes its top surfaces anyway.
std::vector<unsigned char> WalkableAreas(const NavGeometry& geometry, float slopeDeg)
{
    // The upward part of a unit normal at the steepest walkable slope: about 0.707 for 45 degrees,
    // 1 for 0 degrees, where only level triangles pass.
    const float minUp = std::cos(slopeDeg * core::kDeg2Rad);
    const std::vector<core::Vec3>& v = geometry.vertices;
    const std::vector<std::uint32_t>& idx = geometry.indices;
    std::vector<unsigned char> areas(geometry.TriangleCount(), RC_NULL_AREA);
    for (std::size_t t = 0; t < areas.size(); ++t)
    {
        const core::Vec3& a = v[idx[t * 3]];
        const core::Vec3 n = glm::cross(v[idx[t * 3 + 1]] - a, v[idx[t * 3 + 2]] - a);
        const float len = glm::length(n);
        // Comparing against minUp * len saves normalising n. With a limit of 45 degrees and n =
        // (0, 3, 4), len is 5 and 3 < 3.54, so the triangle is too steep. A degenerate triangle
        // has length 0 and stays unwalkable.
        if (len > 0.0f && std::abs(n.y) >= minUp * len)
        {
            areas[t] = RC_WALKABLE_AREA;
        }
    }
    return areas;
}

// Bounds of the triangles that are used and of the solids.
std::pair<core::Vec3, core::Vec3> Bounds(const NavGeometry& geometry)
{
    // The limits start inside out, so the first point sets both of them.
    core::Vec3 low(std::numeric_limits<float>::max());
    core::Vec3 high(std::numeric_limits<float>::lowest());
    for (const std::uint32_t index : geometry.indices)
    {
        low = glm::min(low, geometry.vertices[index]);
        high = glm::max(high, geometry.vertices[index]);
    }
    for (const NavSolid& solid : geometry.solids)
    {
        low = glm::min(low, solid.boundsMin);
        high = glm::max(high, solid.boundsMax);
    }
    return {low, high};
}

// Rounds up, so that a size in metres is not cut short on the grid: 0.6 m in cells of 0.25 m is
// 2.4 and becomes 3.
int Cells(float metres, float cell)
{
    return static_cast<int>(std::ceil(metres / cell));
}

// Surfaces outside the walkable heights take no further part in the build: no region, outline or polygon is made
// of them. Spans are compared by their top, where an agent would stand.
void ClearOutsideHeights(rcHeightfield& field, float minY, float maxY)
{
    // Span heights count cells above the field's floor, so the limits are brought to the same
    // scale. With minY 1, a floor at -1 and cells of 0.2 m, low is 10, and a span whose top is 9
    // gets cleared.
    const float low = (minY - field.bmin[1]) / field.ch;
    const float high = (maxY - field.bmin[1]) / field.ch;
    for (int i = 0; i < field.width * field.height; ++i)
    {
        for (rcSpan* span = field.spans[i]; span != nullptr; span = span->next)
        {
            const auto top = static_cast<float>(span->smax);
            if (top < low || top > high)
            {
                // Only the area is cleared. The span stays in its column, where it still takes
                // head room from the span below and still counts as a neighbour in the ledge
                // filter.
                span->area = RC_NULL_AREA;
            }
        }
    }
}

// Compares X and Z alone, so the Y entries of the float arrays are ignored. Boxes that merely
// touch count as overlapping.
bool Overlaps(const core::Vec3& aMin, const core::Vec3& aMax, const float* bMin, const float* bMax)
{
    return aMin.x <= bMax[0] && aMax.x >= bMin[0] && aMin.z <= bMax[2] && aMax.z >= bMin[2];
}

} // namespace

// [SECTION] Layout and order of the tiles

int TileBorderCells(const NavMeshDesc& desc)
{
    // With a radius of 0.5 m and cells of 0.2 m this is 3 + 3 = 6 cells on each side. FileByTile
    // and Build both use it, so the lists reach exactly as far as the field that Build makes.
    return Cells(desc.agentRadius, desc.cellSize) + kBorderPadCells;
}

void DetourFree::operator()(unsigned char* data) const
{
    // Detour allocates tile data with dtAlloc, so it has to be released with dtFree and not with
    // delete.
    dtFree(data);
}

// Checks the settings and the geometry before anything is derived from them: the layout divides by
// the tile size, and Bounds follows the indices unchecked. The layout then fixes how the bits of a
// polygon reference are split.
Result<TileBuilder> TileBuilder::Create(NavGeometry geometry, const NavMeshDesc& desc)
{
    if (std::optional<Error> error = CheckDesc(desc))
    {
        return *error;
    }
    if (std::optional<Error> error = CheckGeometry(geometry))
    {
        return *error;
    }
    const auto [low, high] = Bounds(geometry);
    TileLayout layout;
    // The grid starts at the lowest corner of the geometry, so geometry that extends the bounds
    // downwards in X or Z shifts every tile.
    layout.origin = low;
    layout.tileSize = static_cast<float>(desc.tileSizeCells) * desc.cellSize;
    const double tilesX = std::ceil(static_cast<double>(high.x - low.x) / layout.tileSize);
    const double tilesZ = std::ceil(static_cast<double>(high.z - low.z) / layout.tileSize);
    constexpr double kMaxTiles = 1 << kMaxTileBits;
    // The counts are still doubles here because a huge level with tiny cells could overflow an
    // int; they are converted only once they are known to be small.
    if (std::max(1.0, tilesX) * std::max(1.0, tilesZ) > kMaxTiles)
    {
        return Invalid(
            fmt::format("navigation mesh needs {} x {} tiles of {} m, more than {}: raise cellSize above {} m "
                        "or tileSizeCells above {}",
                        tilesX, tilesZ, layout.tileSize, kMaxTiles, desc.cellSize, desc.tileSizeCells));
    }
    // Geometry without any extent along an axis gives 0 tiles there and still needs one.
    layout.tilesX = std::max(1, static_cast<int>(tilesX));
    layout.tilesZ = std::max(1, static_cast<int>(tilesZ));
    int tileBits = 0;
    // Finds the fewest bits that number all tiles: 5 x 3 = 15 tiles need 4 bits, which leaves 18
    // for polygons, while a single tile needs none and leaves all 22. The limit above keeps this
    // at 10 bits or fewer.
    while ((1 << tileBits) < layout.TileCount())
    {
        ++tileBits;
    }
    layout.polyBits = kTileAndPolyBits - tileBits;
    return TileBuilder(std::move(geometry), desc, layout, low, high);
}

// The walkable flags are computed from m_geometry, because the parameter has been moved from by
// then; m_geometry must therefore be declared before m_walkable.
TileBuilder::TileBuilder(NavGeometry geometry, const NavMeshDesc& desc, const TileLayout& layout, core::Vec3 boundsMin,
                         core::Vec3 boundsMax)
    : m_geometry(std::move(geometry)), m_desc(desc), m_layout(layout), m_boundsMin(boundsMin), m_boundsMax(boundsMax),
      m_walkable(WalkableAreas(m_geometry, desc.walkableSlopeDeg))
{
    FileByTile();
}

// Sorts triangles and solids into one list per tile, so that Build looks only at what can touch
// its tile. An item near a tile's edge lands in the lists of several tiles, since each tile is
// grown by its border.
void TileBuilder::FileByTile()
{
    const auto tiles = static_cast<std::size_t>(m_layout.TileCount());
    m_tileTriangles.resize(tiles);
    m_tileSolids.resize(tiles);
    const float border = static_cast<float>(TileBorderCells(m_desc)) * m_desc.cellSize;
    // Below the lowest walkable height less a climb, or above the highest plus an agent's head, nothing is stood on
    // and nothing stands in an agent's way.
    const float low = m_desc.walkableMinY - m_desc.agentMaxClimb;
    const float high = m_desc.walkableMaxY + m_desc.agentHeight;
    // Adds the item's number to the list of each tile whose grown square its bounds touch, unless
    // its heights rule it out altogether.
    auto file = [&](const core::Vec3& min, const core::Vec3& max, std::uint32_t item,
                    std::vector<std::vector<std::uint32_t>>& lists)
    {
        if (max.y < low || min.y > high)
        {
            return;
        }
        // Estimates the first tile the item can reach, then steps one back against rounding and
        // clamps to the grid. With tiles of 10 m, a border of 1 m and an item starting at 20.5,
        // floor(1.95) - 1 gives 0; tile 0 ends at 11 and is rejected by Overlaps, and tile 1,
        // which ends at 21, is the first to take it.
        auto first = [&](float world, float origin, int count)
        { return std::clamp(static_cast<int>(std::floor((world - origin) / m_layout.tileSize)) - 1, 0, count - 1); };
        const int x0 = first(min.x - border, m_layout.origin.x, m_layout.tilesX);
        const int z0 = first(min.z - border, m_layout.origin.z, m_layout.tilesZ);
        for (int z = z0; z < m_layout.tilesZ; ++z)
        {
            const float tileMinZ = m_layout.origin.z + static_cast<float>(z) * m_layout.tileSize - border;
            // Tiles only move further away as z grows, so once one starts beyond the item the rest
            // do too. The x loop ends in the same way.
            if (tileMinZ > max.z)
            {
                break;
            }
            for (int x = x0; x < m_layout.tilesX; ++x)
            {
                const float tileMinX = m_layout.origin.x + static_cast<float>(x) * m_layout.tileSize - border;
                if (tileMinX > max.x)
                {
                    break;
                }
                const float tileMin[3] = {tileMinX, 0.0f, tileMinZ};
                const float tileMax[3] = {tileMinX + m_layout.tileSize + 2.0f * border, 0.0f,
                                          tileMinZ + m_layout.tileSize + 2.0f * border};
                // Needed because the starting tile is deliberately early and may end before the
                // item begins.
                if (Overlaps(min, max, tileMin, tileMax))
                {
                    // Rows run along x; Build must find its lists with the same formula.
                    lists[static_cast<std::size_t>(x + z * m_layout.tilesX)].push_back(item);
                }
            }
        }
    };
    // A box's faces are filled with the box, which is cheaper than rasterising them and marks the same columns.
    std::vector<bool> filled(m_walkable.size(), false);
    for (const NavSolid& solid : m_geometry.solids)
    {
        // A range that runs past the last triangle is cut to it: with 10 triangles, a first of 8
        // and a count of 12, only 8 and 9 are marked.
        const std::size_t end =
            std::min<std::size_t>(filled.size(), std::size_t{solid.firstTriangle} + solid.triangleCount);
        for (std::size_t t = solid.firstTriangle; t < end; ++t)
        {
            filled[t] = true;
        }
    }
    const std::vector<core::Vec3>& v = m_geometry.vertices;
    const std::vector<std::uint32_t>& idx = m_geometry.indices;
    // Built from the solids' tops, a tile takes no triangles.
    const std::size_t triangles = m_desc.source == NavSurfaceSource::Voxels ? m_walkable.size() : 0;
    for (std::size_t t = 0; t < triangles; ++t)
    {
        // These triangles reach the tile through their solid below, so listing them here would do
        // the work twice.
        if (filled[t])
        {
            continue;
        }
        const core::Vec3& a = v[idx[t * 3]];
        const core::Vec3& b = v[idx[t * 3 + 1]];
        const core::Vec3& c = v[idx[t * 3 + 2]];
        file(glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), static_cast<std::uint32_t>(t), m_tileTriangles);
    }
    // Solids are filed for both sources: the voxel build fills them into the height field, and the
    // other build takes its surfaces from them.
    for (std::size_t i = 0; i < m_geometry.solids.size(); ++i)
    {
        const NavSolid& solid = m_geometry.solids[i];
        file(solid.boundsMin, solid.boundsMax, static_cast<std::uint32_t>(i), m_tileSolids);
    }
}

// Orders the tiles by their distance to the closest of the given points, so that the mesh appears
// there first. Each tile occurs exactly once, whatever the points are.
std::vector<std::pair<int, int>> TileBuilder::TileOrder(std::span<const core::Vec3> firstNear) const
{
    // Distances in tiles, from tile centres.
    std::vector<core::Vec2> near;
    for (const core::Vec3& point : firstNear)
    {
        // The centre of tile x lies at x + 0.5 tiles, so taking 0.5 off lets tile numbers be
        // compared directly. With tiles of 10 m, a point 25 m from the origin becomes 2, the
        // centre of tile 2. Points outside the grid work as well.
        near.emplace_back((point.x - m_layout.origin.x) / m_layout.tileSize - 0.5f,
                          (point.z - m_layout.origin.z) / m_layout.tileSize - 0.5f);
    }
    if (near.empty())
    {
        // Without points the order grows from the middle of the grid: 2 for five tiles, 1.5 for
        // four, halfway between tiles 1 and 2.
        near.emplace_back(static_cast<float>(m_layout.tilesX - 1) * 0.5f,
                          static_cast<float>(m_layout.tilesZ - 1) * 0.5f);
    }
    struct Entry
    {
        float distance2;
        std::pair<int, int> tile;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(m_layout.TileCount()));
    for (int z = 0; z < m_layout.tilesZ; ++z)
    {
        for (int x = 0; x < m_layout.tilesX; ++x)
        {
            float nearest = std::numeric_limits<float>::max();
            for (const core::Vec2& point : near)
            {
                const float dx = static_cast<float>(x) - point.x;
                const float dz = static_cast<float>(z) - point.y;
                // Squared distances sort the same way as distances and save the root.
                nearest = std::min(nearest, dx * dx + dz * dz);
            }
            entries.push_back({nearest, {x, z}});
        }
    }
    // Stable, so tiles at equal distance keep their row order and the same input gives the same
    // build order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.distance2 < b.distance2; });
    std::vector<std::pair<int, int>> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries)
    {
        order.push_back(entry.tile);
    }
    return order;
}

// [SECTION] One tile

Result<TileData> TileBuilder::Build(int x, int z) const
{
    // This source goes round Recast entirely. The pointers refer to the builder's own geometry,
    // which a const call leaves unchanged.
    if (m_desc.source == NavSurfaceSource::SolidTops)
    {
        std::vector<const NavSolid*> solids;
        for (const std::uint32_t i : m_tileSolids[static_cast<std::size_t>(x + z * m_layout.tilesX)])
        {
            solids.push_back(&m_geometry.solids[i]);
        }
        const TileFrame frame{.x = x,
                              .z = z,
                              .minX = m_layout.origin.x + static_cast<float>(x) * m_layout.tileSize,
                              .minZ = m_layout.origin.z + static_cast<float>(z) * m_layout.tileSize,
                              .polyBits = m_layout.polyBits};
        return BuildSolidTopTile(m_desc, frame, solids);
    }
    const NavMeshDesc& desc = m_desc;
    rcConfig cfg{};
    cfg.cs = desc.cellSize;
    cfg.ch = desc.cellHeight;
    cfg.walkableSlopeAngle = desc.walkableSlopeDeg;
    // Height and radius round up while the climb rounds down, so the grid does not grant the agent
    // more than it can do. With cells 0.25 m high, a height of 1.8 m becomes 8 cells and a climb
    // of 0.6 m becomes 2.
    cfg.walkableHeight = Cells(desc.agentHeight, desc.cellHeight);
    cfg.walkableClimb = static_cast<int>(std::floor(desc.agentMaxClimb / desc.cellHeight));
    cfg.walkableRadius = Cells(desc.agentRadius, desc.cellSize);
    // A length below one cell becomes 0, which Recast takes as no limit on edge length.
    cfg.maxEdgeLen = static_cast<int>(desc.maxEdgeLength / desc.cellSize);
    cfg.maxSimplificationError = desc.maxSimplificationError;
    // Square metres become a number of cells: 2 square metres with cells of 0.25 m make 32.
    cfg.minRegionArea = static_cast<int>(desc.minRegionArea / (desc.cellSize * desc.cellSize));
    cfg.mergeRegionArea = static_cast<int>(desc.mergeRegionArea / (desc.cellSize * desc.cellSize));
    // Detour's polygons have room for this many corners, and dtCreateNavMeshData refuses a mesh
    // made with more.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = desc.cellSize * desc.detailSampleDistance;
    cfg.detailSampleMaxError = desc.cellHeight * desc.detailSampleMaxError;
    cfg.tileSize = desc.tileSizeCells;
    cfg.borderSize = TileBorderCells(desc);
    // The border lies on both sides: 64 cells with a border of 6 make a field 76 cells wide.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // The tile's own square, grown by the border: the build sees the neighbours' geometry up to there, and Recast
    // cuts the border off again, so the polygons of adjacent tiles meet edge to edge.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = m_layout.origin.x + static_cast<float>(x) * m_layout.tileSize - border;
    // The height range is that of the whole geometry, not of this tile, so all tiles count their
    // height cells from the same level and neighbours round a shared edge alike.
    cfg.bmin[1] = m_boundsMin.y;
    cfg.bmin[2] = m_layout.origin.z + static_cast<float>(z) * m_layout.tileSize - border;
    cfg.bmax[0] = cfg.bmin[0] + m_layout.tileSize + 2.0f * border;
    cfg.bmax[1] = m_boundsMax.y;
    cfg.bmax[2] = cfg.bmin[2] + m_layout.tileSize + 2.0f * border;

    TileData tile{.x = x, .z = z, .data = {}, .size = 0, .polygonCount = 0};
    const auto tileIndex = static_cast<std::size_t>(x + z * m_layout.tilesX);
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const std::vector<core::Vec3>& v = m_geometry.vertices;
    const std::vector<std::uint32_t>& idx = m_geometry.indices;
    for (const std::uint32_t t : m_tileTriangles[tileIndex])
    {
        // The triangles keep their indices into the shared vertex array, which is why the whole
        // array goes to the rasteriser below and nothing is renumbered.
        tris.insert(tris.end(),
                    {static_cast<int>(idx[t * 3]), static_cast<int>(idx[t * 3 + 1]), static_cast<int>(idx[t * 3 + 2])});
        areas.push_back(m_walkable[t]);
    }
    std::vector<NavSolid> solids;
    for (const std::uint32_t i : m_tileSolids[tileIndex])
    {
        solids.push_back(m_geometry.solids[i]);
    }
    // A tile with nothing in it is a success without data, not an error.
    if (tris.empty() && solids.empty())
    {
        return tile;
    }

    BuildContext ctx;
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    {
        return StepFailed(ctx, x, z, "creating the height field");
    }
    const int triCount = static_cast<int>(areas.size());
    // With solids alone there may be no vertices at all, and v[0] must then not be touched.
    if (triCount > 0 && !rcRasterizeTriangles(&ctx, AsFloats(v[0]), static_cast<int>(v.size()), tris.data(),
                                              areas.data(), triCount, *solid, cfg.walkableClimb))
    {
        return StepFailed(ctx, x, z, "rasterising triangles");
    }
    // The slope goes in as a cosine, the same measure WalkableAreas uses for triangles.
    if (!FillSolids(ctx, *solid, solids, std::cos(desc.walkableSlopeDeg * core::kDeg2Rad), cfg.walkableClimb))
    {
        return StepFailed(ctx, x, z, "filling solids");
    }
    // Runs once triangles and solids are both in the field, because it judges finished spans by
    // their tops.
    ClearOutsideHeights(*solid, desc.walkableMinY, desc.walkableMaxY);
    // Steps and kerbs up to the climb height stay walkable; ledges and spans without head room do not.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // The filter before this can make spans walkable, while this one and the next only take
    // walkability away. Run earlier, they could have spans they removed handed back.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
    {
        return StepFailed(ctx, x, z, "compacting the height field");
    }
    // The compact field holds what the later steps need, so the larger one is freed now to keep
    // peak memory down, which counts when tiles are built one after another.
    solid.reset();
    // Shrinking the walkable area by the agent radius lets agents be treated as points from here on. Monotone
    // partitioning needs no distance field and builds about twice as fast as watershed partitioning; its longer
    // polygons cost nothing once paths are pulled straight.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) ||
        !rcBuildRegionsMonotone(&ctx, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    {
        return StepFailed(ctx, x, z, "building regions");
    }
    ContourPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    {
        return StepFailed(ctx, x, z, "tracing contours");
    }
    PolyMeshPtr poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
    {
        return StepFailed(ctx, x, z, "building polygons");
    }
    // Without height detail Detour triangulates each polygon from its corners alone. (Recast 1.6 would crash if
    // asked for a detail mesh with a sample distance of 0.)
    DetailPtr detail;
    // The distance is in cells here. Below the limit detail stays null, and the detail fields of
    // the Detour parameters stay empty.
    if (desc.detailSampleDistance >= 0.9f)
    {
        detail.reset(rcAllocPolyMeshDetail());
        if (!detail ||
            !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        {
            return StepFailed(ctx, x, z, "building the height detail");
        }
    }
    // Erosion and the filters can leave nothing to walk on. This has to return before the packing
    // step, since Detour refuses a tile without polygons.
    if (poly->npolys == 0)
    {
        return tile;
    }
    // Vertices are numbered with 16 bits, and 0xffff marks an unused corner. Polygons must fit the
    // bits the layout left them: 18 bits allow fewer than 262144.
    if (poly->nverts >= 0xffff || poly->npolys >= (1 << m_layout.polyBits))
    {
        return Invalid(fmt::format("navigation mesh tile ({}, {}) has {} vertices and {} polygons, more than a tile "
                                   "holds: lower tileSizeCells or raise cellSize",
                                   x, z, poly->nverts, poly->npolys));
    }
    for (int i = 0; i < poly->npolys; ++i)
    {
        // Recast leaves the flags for the caller to fill in. Detour's default query filter passes
        // a polygon only if it shares a flag with the filter, so one left at 0 cannot be walked
        // on.
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkablePolyFlag : 0;
    }

    // The parameters only point into poly and detail, so both must stay alive until
    // dtCreateNavMeshData has copied them into its own block.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    if (detail)
    {
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
    }
    // Detour wants these three in metres, unlike the cell counts in cfg.
    params.walkableHeight = desc.agentHeight;
    params.walkableRadius = desc.agentRadius;
    params.walkableClimb = desc.agentMaxClimb;
    params.tileX = x;
    // Detour calls the second axis of its tile grid y; here it is the world's Z.
    params.tileY = z;
    // Recast has already taken the border off these bounds, so they describe the tile's own
    // square, not the grown one in cfg.
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets queries find the polygons near a point without testing every polygon of the
    // tile.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    // Detour does not report through the Recast context, so the error can name only the step and
    // not a reason.
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
    {
        return Error{ErrorCode::IoError,
                     fmt::format("navigation mesh tile ({}, {}) failed while packing the polygons", x, z)};
    }
    // The tile takes over the block Detour allocated; the size goes along because the bare pointer
    // does not carry it.
    tile.data.reset(data);
    tile.size = dataSize;
    tile.polygonCount = poly->npolys;
    return tile;
}

} // namespace sf::nav::detail
