// [SECTION] The floor of each column
// [SECTION] Drops and the agent's radius
// [SECTION] Rectangles and polygons

#include "engine/nav/internal/solid_top_tile.h"

#include "engine/nav/internal/solid_fill.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace sf::nav::detail
{
namespace
{

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Disjoint solid intervals kept per column; a column of a town holds two or three (the ground, a deck, a river bed).
// When more pile up the lowest goes, as the floor is looked for from the top.
constexpr std::size_t kSpansPerColumn = 3;
// Detour's polygons have at most this many corners.
constexpr int kMaxPolyVerts = DT_VERTS_PER_POLYGON;
// Entries per polygon in Recast's layout: its corners, then its neighbours.
constexpr std::size_t kPolyStride = 2 * kMaxPolyVerts;
constexpr unsigned short kNoNeighbour = RC_MESH_NULL_IDX;

// [SECTION] The floor of each column

struct Span
{
    float bottom = 0.0f;
    float top = 0.0f;
    std::uint32_t solid = 0; ///< The solid whose face is the top.
    bool walkable = false;
};

// The merged intervals of the solids through one column, lowest first, as Recast's height field would merge them.
struct Column
{
    std::array<Span, kSpansPerColumn> spans{};
    std::uint8_t count = 0;

    void Add(Span span, float mergeGap, float flagMergeHeight)
    {
        std::size_t out = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            const Span old = spans[i];
            if (old.bottom > span.top + mergeGap || old.top + mergeGap < span.bottom)
            {
                spans[out++] = old;
                continue;
            }
            const bool higher = old.top > span.top;
            const bool near = std::abs(old.top - span.top) <= flagMergeHeight;
            span.walkable = (higher ? old.walkable : span.walkable) || (near && (old.walkable || span.walkable));
            span.solid = higher ? old.solid : span.solid;
            span.bottom = std::min(span.bottom, old.bottom);
            span.top = std::max(span.top, old.top);
        }
        if (out == kSpansPerColumn)
        {
            std::copy(spans.begin() + 1, spans.end(), spans.begin());
            --out;
        }
        std::size_t at = out;
        while (at > 0 && spans[at - 1].bottom > span.bottom)
        {
            spans[at] = spans[at - 1];
            --at;
        }
        spans[at] = span;
        count = static_cast<std::uint8_t>(out + 1);
    }
};

enum class FloorKind : std::uint8_t
{
    Drop,     ///< Nothing, or only what lies below the walkable heights.
    Blocked,  ///< A top too steep, without head room or above the walkable heights.
    Walkable, ///< A floor an agent stands on.
};

struct Floor
{
    float height = -kInfinity;
    std::uint32_t solid = 0;
    FloorKind kind = FloorKind::Drop;
};

// The highest top at or below the walkable heights' ceiling, walkable when the agent's head fits under what is above.
Floor FloorOf(const Column& column, const NavMeshDesc& desc)
{
    float ceiling = kInfinity;
    for (std::size_t i = column.count; i-- > 0;)
    {
        const Span& span = column.spans[i];
        if (span.top > desc.walkableMaxY)
        {
            ceiling = span.bottom;
            continue;
        }
        Floor floor{span.top, span.solid, FloorKind::Walkable};
        if (span.top < desc.walkableMinY)
        {
            floor.kind = FloorKind::Drop;
        }
        else if (!span.walkable || ceiling - span.top < desc.agentHeight)
        {
            floor.kind = FloorKind::Blocked;
        }
        return floor;
    }
    if (column.count > 0)
    {
        return {column.spans[0].top, column.spans[0].solid, FloorKind::Blocked};
    }
    return {};
}

// The plane of the face that a solid's walkable top lies on: height = a + b x + c z. Empty for a capsule, whose top
// is curved, and for a box without a walkable face.
struct TopPlane
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    bool flat = false;

    float At(float x, float z) const { return a + b * x + c * z; }
};

std::optional<TopPlane> TopPlaneOf(const NavSolid& solid, float minUp)
{
    if (solid.shape != NavSolidShape::Box)
    {
        return std::nullopt;
    }
    const core::Mat4 localToWorld = glm::inverse(solid.worldToLocal);
    const core::Vec3 up(solid.worldToLocal * core::Vec4(0.0f, 1.0f, 0.0f, 0.0f));
    for (int axis = 0; axis < 3; ++axis)
    {
        core::Vec3 local(0.0f);
        local[axis] = up[axis] > 0.0f ? 1.0f : -1.0f;
        const core::Vec3 normal =
            glm::normalize(core::Vec3(glm::transpose(solid.worldToLocal) * core::Vec4(local, 0.0f)));
        if (normal.y < minUp)
        {
            continue;
        }
        const core::Vec3 point(localToWorld * core::Vec4(local * solid.halfExtents[axis], 1.0f));
        TopPlane plane;
        plane.b = -normal.x / normal.y;
        plane.c = -normal.z / normal.y;
        plane.a = point.y - plane.b * point.x - plane.c * point.z;
        plane.flat = std::abs(plane.b) < 1e-5f && std::abs(plane.c) < 1e-5f;
        return plane;
    }
    return std::nullopt;
}

// The tile's square grown by a border, one cell per column. The border holds the agent's radius and two cells more:
// a cell on the grid's rim has no neighbour beyond and counts as an edge, and what that edge takes away (the radius,
// from the cell next to the rim) stops short of the tile.
class TileGrid
{
  public:
    TileGrid(const NavMeshDesc& desc, const TileFrame& frame)
        : border(static_cast<int>(std::ceil(desc.agentRadius / desc.cellSize)) + 2), core(desc.tileSizeCells),
          size(core + 2 * border), columns{frame.minX - static_cast<float>(border) * desc.cellSize,
                                           frame.minZ - static_cast<float>(border) * desc.cellSize, desc.cellSize, size,
                                           size}
    {
    }

    int Index(int x, int z) const { return x + z * size; }

    const int border;
    const int core;
    const int size;
    const ColumnGrid columns;
};

// The floors row by row, in runs: along a row the solids through each column change only at the sides of the boxes
// square to the grid and at every column of the others (turned, sloped or round, probed one by one), so each run
// between those cuts merges its solids' intervals once and takes one floor (the open ground between two boxes, a
// street under one top). The intervals of each column are merged in the solids' order, as one column at a time would.
const std::vector<Floor>& Floors(const NavMeshDesc& desc, const TileGrid& grid, std::span<const NavSolid* const> solids)
{
    const float minUp = std::cos(desc.walkableSlopeDeg * core::kDeg2Rad);
    std::vector<SolidColumns> probes;
    probes.reserve(solids.size());
    std::vector<std::uint32_t> byFirstRow;
    byFirstRow.reserve(solids.size());
    for (const NavSolid* solid : solids)
    {
        const SolidColumns& probe = probes.emplace_back(*solid, minUp, grid.columns);
        if (probe.x0 <= probe.x1 && probe.z0 <= probe.z1)
        {
            byFirstRow.push_back(static_cast<std::uint32_t>(probes.size() - 1));
        }
    }
    std::stable_sort(byFirstRow.begin(), byFirstRow.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return probes[a].z0 < probes[b].z0; });
    // This and the other grids are kept from tile to tile: the worker builds many, and fresh pages for each would
    // cost more than filling them.
    thread_local std::vector<Floor> floors;
    floors.assign(static_cast<std::size_t>(grid.size * grid.size), Floor{});
    thread_local std::vector<std::uint32_t> row;
    thread_local std::vector<int> cuts;
    row.clear();
    const auto spanOf = [](const SolidInterval& inside, std::uint32_t solid) {
        return Span{inside.bottom, inside.top, solid, inside.walkableTop};
    };
    std::size_t next = 0;
    for (int z = 0; z < grid.size; ++z)
    {
        const std::size_t kept = row.size();
        while (next < byFirstRow.size() && probes[byFirstRow[next]].z0 <= z)
        {
            row.push_back(byFirstRow[next++]);
        }
        if (row.size() != kept)
        {
            std::sort(row.begin(), row.end());
        }
        std::erase_if(row, [&](std::uint32_t i) { return probes[i].z1 < z; });
        cuts.clear();
        for (const std::uint32_t i : row)
        {
            const SolidColumns& probe = probes[i];
            if (probe.SquareInterval())
            {
                cuts.insert(cuts.end(), {probe.x0, probe.x1 + 1});
                continue;
            }
            for (int x = probe.x0; x <= probe.x1 + 1; ++x)
            {
                cuts.push_back(x);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
        {
            const int from = cuts[k];
            const int to = cuts[k + 1];
            Column column;
            for (const std::uint32_t i : row)
            {
                const SolidColumns& probe = probes[i];
                if (probe.x0 > from || probe.x1 < to - 1)
                {
                    continue;
                }
                // A solid that is not square to the grid cuts at each of its columns: the run is one column.
                const std::optional<SolidInterval> inside =
                    probe.SquareInterval() ? probe.SquareInterval() : probe.At(from, z);
                if (inside)
                {
                    column.Add(spanOf(*inside, i), desc.cellHeight, desc.agentMaxClimb);
                }
            }
            if (column.count > 0)
            {
                const auto first = floors.begin() + grid.Index(from, z);
                std::fill(first, first + (to - from), FloorOf(column, desc));
            }
        }
    }
    return floors;
}

// [SECTION] Drops and the agent's radius

constexpr std::array<int, 4> kDirX = {-1, 0, 1, 0};
constexpr std::array<int, 4> kDirZ = {0, 1, 0, -1};

// A floor beside a drop deeper than a climb is no floor (Recast's ledge filter); the drop's own cells are none.
std::vector<std::uint8_t>& WalkableAwayFromDrops(const NavMeshDesc& desc, const TileGrid& grid,
                                                 const std::vector<Floor>& floors)
{
    thread_local std::vector<std::uint8_t> walkable;
    walkable.assign(floors.size(), 0);
    // Locals, not members: the stores to the bytes below may alias anything, which would make every member a reload.
    const int size = grid.size;
    const float climb = desc.agentMaxClimb;
    const std::array<std::ptrdiff_t, 4> offsets = {-1, size, 1, -size};
    const Floor* floor = floors.data();
    std::uint8_t* out = walkable.data();
    // The cells on the grid's rim have a missing neighbour, a drop: they are no floor.
    for (int z = 1; z + 1 < size; ++z)
    {
        for (int x = 1; x + 1 < size; ++x)
        {
            const std::ptrdiff_t i = x + static_cast<std::ptrdiff_t>(z) * size;
            if (floor[i].kind != FloorKind::Walkable)
            {
                continue;
            }
            const float lowest = floor[i].height - climb;
            bool ledge = false;
            for (const std::ptrdiff_t offset : offsets)
            {
                ledge = ledge || floor[i + offset].height < lowest;
            }
            out[i] = ledge ? 0 : 1;
        }
    }
    return walkable;
}

// Takes away the cells within the agent's radius of anything not walkable, by the same distance steps (2 straight,
// 3 diagonal) as Recast's erosion.
void KeepRadiusFromEdges(const NavMeshDesc& desc, const TileGrid& grid, const std::vector<Floor>& floors,
                         std::vector<std::uint8_t>& walkable)
{
    const int threshold = 2 * static_cast<int>(std::ceil(desc.agentRadius / desc.cellSize));
    if (threshold == 0)
    {
        return;
    }
    // Within one cell only the cells at an edge go: the pass that finds the edges gives the cells kept.
    const bool withinOneCell = threshold <= 2;
    const int size = grid.size;
    // Bit d: the cell steps to its neighbour in direction d (or, within one cell, whether it steps to all four).
    thread_local std::vector<std::uint8_t> links;
    links.assign(walkable.size(), 0);
    const float climb = desc.agentMaxClimb;
    const std::array<std::ptrdiff_t, 4> offsets = {-1, size, 1, -size};
    const Floor* floor = floors.data();
    const std::uint8_t* open = walkable.data();
    std::uint8_t* out = links.data();
    for (int z = 1; z + 1 < size; ++z)
    {
        for (int x = 1; x + 1 < size; ++x)
        {
            const std::ptrdiff_t i = x + static_cast<std::ptrdiff_t>(z) * size;
            if (open[i] == 0)
            {
                continue;
            }
            unsigned bits = 0;
            for (std::size_t d = 0; d < 4; ++d)
            {
                const std::ptrdiff_t n = i + offsets[d];
                if (open[n] != 0 && std::abs(floor[n].height - floor[i].height) <= climb)
                {
                    bits |= 1U << d;
                }
            }
            out[i] = static_cast<std::uint8_t>(withinOneCell ? (bits == 0xF ? 1U : 0U) : bits);
        }
    }
    if (withinOneCell)
    {
        walkable.swap(links);
        return;
    }
    thread_local std::vector<std::uint8_t> dist;
    dist.assign(walkable.size(), 0);
    for (std::size_t i = 0; i < walkable.size(); ++i)
    {
        dist[i] = links[i] == 0xF ? 0xff : 0;
    }
    const auto step = [&](std::size_t i, std::size_t d)
    { return static_cast<std::size_t>(static_cast<int>(i) + kDirX[d] + kDirZ[d] * size); };
    // A straight step through direction `d`, then a diagonal one turning to `turn` from there.
    const auto relax = [&](std::size_t i, std::size_t d, std::size_t turn)
    {
        if ((links[i] & (1U << d)) == 0)
        {
            return;
        }
        const std::size_t a = step(i, d);
        dist[i] = static_cast<std::uint8_t>(std::min<int>(dist[i], dist[a] + 2));
        if ((links[a] & (1U << turn)) != 0)
        {
            dist[i] = static_cast<std::uint8_t>(std::min<int>(dist[i], dist[step(a, turn)] + 3));
        }
    };
    for (std::size_t i = 0; i < walkable.size(); ++i)
    {
        relax(i, 0, 3);
        relax(i, 3, 2);
    }
    for (std::size_t i = walkable.size(); i-- > 0;)
    {
        relax(i, 2, 1);
        relax(i, 1, 0);
    }
    for (std::size_t i = 0; i < walkable.size(); ++i)
    {
        walkable[i] = walkable[i] != 0 && dist[i] >= threshold ? 1 : 0;
    }
}

// [SECTION] Rectangles and polygons

// A rectangle of the tile's own cells (border left out), [x0, x1) by [z0, z1), all on one face.
struct Rect
{
    int x0 = 0;
    int z0 = 0;
    int x1 = 0;
    int z1 = 0;
    std::uint32_t solid = 0;
    float flatHeight = 0.0f; ///< The floor, when the face is flat or curved (then one cell).
    bool onPlane = false;    ///< Heights from the solid's top plane.
};

// Per solid, which cells may share a polygon: those on the same flat height, or on the same sloped face; 0 for a curved
// top, whose cells each make a polygon of their own.
std::vector<std::uint64_t> FaceKeys(const std::vector<std::optional<TopPlane>>& planes)
{
    std::vector<std::uint64_t> keys(planes.size(), 0);
    for (std::size_t i = 0; i < planes.size(); ++i)
    {
        if (!planes[i])
        {
            continue;
        }
        keys[i] = planes[i]->flat
                      ? (std::uint64_t{1} << 62) |
                            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(planes[i]->a * 1000.0f)))
                      : (std::uint64_t{2} << 62) | i;
    }
    return keys;
}

std::vector<Rect> Rectangles(const TileGrid& grid, const std::vector<Floor>& floors,
                             const std::vector<std::uint8_t>& walkable,
                             const std::vector<std::optional<TopPlane>>& planes)
{
    const std::vector<std::uint64_t> faces = FaceKeys(planes);
    const int n = grid.core;
    thread_local std::vector<std::uint64_t> keys;
    thread_local std::vector<std::uint8_t> open;
    keys.assign(static_cast<std::size_t>(n * n), 0);
    open.assign(static_cast<std::size_t>(n * n), 0);
    for (int z = 0; z < n; ++z)
    {
        for (int x = 0; x < n; ++x)
        {
            const auto cell = static_cast<std::size_t>(grid.Index(x + grid.border, z + grid.border));
            const auto local = static_cast<std::size_t>(x + z * n);
            open[local] = walkable[cell];
            if (open[local])
            {
                const std::uint64_t face = faces[floors[cell].solid];
                keys[local] = face != 0 ? face : (std::uint64_t{3} << 62) | local;
            }
        }
    }
    std::vector<Rect> rects;
    for (int z = 0; z < n; ++z)
    {
        for (int x = 0; x < n; ++x)
        {
            const auto first = static_cast<std::size_t>(x + z * n);
            if (!open[first])
            {
                continue;
            }
            const std::uint64_t key = keys[first];
            const auto same = [&](int cx, int cz)
            {
                const auto i = static_cast<std::size_t>(cx + cz * n);
                return open[i] && keys[i] == key;
            };
            int x1 = x + 1;
            while (x1 < n && same(x1, z))
            {
                ++x1;
            }
            const auto rowSame = [&](int cz)
            {
                for (int cx = x; cx < x1; ++cx)
                {
                    if (!same(cx, cz))
                    {
                        return false;
                    }
                }
                return true;
            };
            int z1 = z + 1;
            while (z1 < n && rowSame(z1))
            {
                ++z1;
            }
            for (int cz = z; cz < z1; ++cz)
            {
                std::fill(open.begin() + cz * n + x, open.begin() + cz * n + x1, 0);
            }
            const Floor& floor = floors[static_cast<std::size_t>(grid.Index(x + grid.border, z + grid.border))];
            const std::optional<TopPlane>& plane = planes[floor.solid];
            rects.push_back({x, z, x1, z1, floor.solid, floor.height, plane.has_value()});
        }
    }
    return rects;
}

// A corner of a polygon, in half cells from the tile's corner (so that a rectangle's middle is a corner too).
struct Point
{
    int x = 0;
    int z = 0;
};

// The polygons of the tile, their corners and their neighbours, in the form Detour packs.
class PolygonSet
{
  public:
    PolygonSet(const NavMeshDesc& desc, const TileFrame& frame, int core,
               const std::vector<std::optional<TopPlane>>& planes)
        : m_desc(desc), m_frame(frame), m_edge(2 * core), m_planes(planes),
          m_firstAt(static_cast<std::size_t>((m_edge + 1) * (m_edge + 1)), -1)
    {
    }

    // Adds the rectangle as one polygon, or as a fan of polygons round its middle when the corners of its neighbours
    // on its sides make it more than a polygon holds.
    void Add(const Rect& rect, const std::vector<std::vector<int>>& rowCorners,
             const std::vector<std::vector<int>>& columnCorners)
    {
        std::vector<Point>& ring = m_ring;
        ring.clear();
        const auto along = [&ring](const std::vector<int>& corners, int from, int to, bool onRow, int line)
        {
            const auto point = [onRow, line](int c) { return onRow ? Point{2 * c, 2 * line} : Point{2 * line, 2 * c}; };
            ring.push_back(point(from));
            const auto lo = std::upper_bound(corners.begin(), corners.end(), std::min(from, to));
            const auto hi = std::lower_bound(lo, corners.end(), std::max(from, to));
            if (from < to)
            {
                std::for_each(lo, hi, [&](int c) { ring.push_back(point(c)); });
            }
            else
            {
                std::for_each(std::make_reverse_iterator(hi), std::make_reverse_iterator(lo),
                              [&](int c) { ring.push_back(point(c)); });
            }
        };
        // The order of Recast's polygons: up Z along the low X side first.
        along(columnCorners[static_cast<std::size_t>(rect.x0)], rect.z0, rect.z1, false, rect.x0);
        along(rowCorners[static_cast<std::size_t>(rect.z1)], rect.x0, rect.x1, true, rect.z1);
        along(columnCorners[static_cast<std::size_t>(rect.x1)], rect.z1, rect.z0, false, rect.x1);
        along(rowCorners[static_cast<std::size_t>(rect.z0)], rect.x1, rect.x0, true, rect.z0);
        if (static_cast<int>(ring.size()) <= kMaxPolyVerts)
        {
            AddPolygon(rect, ring);
            return;
        }
        for (std::size_t root = 0; root < ring.size(); ++root)
        {
            if (IsRectCorner(rect, ring[root]) && AddFan(rect, root, /*dryRun=*/true))
            {
                (void)AddFan(rect, root, false);
                return;
            }
        }
        // Every corner has a side too crowded to fan from: fan round the middle instead, a side at a time.
        const Point middle{rect.x0 + rect.x1, rect.z0 + rect.z1};
        std::vector<Point>& piece = m_piece;
        std::size_t start = 0;
        for (std::size_t i = 1; i <= ring.size(); ++i)
        {
            if (IsRectCorner(rect, ring[i % ring.size()]) || i - start == static_cast<std::size_t>(kMaxPolyVerts - 2))
            {
                piece.assign(1, middle);
                for (std::size_t k = start; k <= i; ++k)
                {
                    piece.push_back(ring[k % ring.size()]);
                }
                AddPolygon(rect, piece);
                start = i;
            }
        }
    }

    int PolygonCount() const { return static_cast<int>(m_polys.size() / kPolyStride); }
    std::size_t VertexCount() const { return m_points.size(); }

    // Joins the polygons that share a side and marks the sides on the tile's edge as portals to the neighbours.
    void Link()
    {
        struct Side
        {
            std::uint64_t key;
            int poly;
            int edge;
        };
        std::vector<Side> sides;
        sides.reserve(m_polys.size() / 2);
        for (int p = 0; p < PolygonCount(); ++p)
        {
            const int count = CornerCount(p);
            for (int e = 0; e < count; ++e)
            {
                const Point a = m_points[Corner(p, e)];
                const Point b = m_points[Corner(p, (e + 1) % count)];
                SetNeighbour(p, e, PortalOf(a, b));
                sides.push_back({SideKey(a, b), p, e});
            }
        }
        std::sort(sides.begin(), sides.end(), [](const Side& l, const Side& r) { return l.key < r.key; });
        for (std::size_t i = 0; i + 1 < sides.size(); ++i)
        {
            const Side& one = sides[i];
            const Side& other = sides[i + 1];
            if (one.key == other.key && Joined(one.poly, one.edge, other.poly, other.edge))
            {
                SetNeighbour(one.poly, one.edge, static_cast<unsigned short>(other.poly));
                SetNeighbour(other.poly, other.edge, static_cast<unsigned short>(one.poly));
                ++i;
            }
        }
    }

    [[nodiscard]] Result<TileData> Pack(int polyBits) const
    {
        TileData tile{.x = m_frame.x, .z = m_frame.z, .data = {}, .size = 0, .polygonCount = 0};
        const int polys = PolygonCount();
        if (polys == 0)
        {
            return tile;
        }
        if (VertexCount() >= 0xffff || polys >= (1 << polyBits))
        {
            return Error{ErrorCode::InvalidInput,
                         fmt::format("navigation mesh tile ({}, {}) has {} vertices and {} polygons, more than a tile "
                                     "holds: lower tileSizeCells or raise cellSize",
                                     m_frame.x, m_frame.z, VertexCount(), polys)};
        }
        const auto [lowest, highest] = std::minmax_element(m_heights.begin(), m_heights.end());
        // Heights to a centimetre, or as finely as the tile's height range lets 16 bits count.
        const float step = std::max(0.01f, (*highest - *lowest) / 60000.0f);
        std::vector<unsigned short> verts(3 * VertexCount());
        for (std::size_t v = 0; v < m_heights.size(); ++v)
        {
            verts[v * 3] = static_cast<unsigned short>(m_points[v].x);
            verts[v * 3 + 1] = static_cast<unsigned short>(std::lround((m_heights[v] - *lowest) / step));
            verts[v * 3 + 2] = static_cast<unsigned short>(m_points[v].z);
        }
        std::vector<unsigned char> areas(static_cast<std::size_t>(polys), RC_WALKABLE_AREA);
        std::vector<unsigned short> flags(static_cast<std::size_t>(polys), kWalkablePolyFlag);
        dtNavMeshCreateParams params{};
        params.verts = verts.data();
        params.vertCount = static_cast<int>(VertexCount());
        params.polys = m_polys.data();
        params.polyAreas = areas.data();
        params.polyFlags = flags.data();
        params.polyCount = polys;
        params.nvp = kMaxPolyVerts;
        params.walkableHeight = m_desc.agentHeight;
        params.walkableRadius = m_desc.agentRadius;
        params.walkableClimb = m_desc.agentMaxClimb;
        params.tileX = m_frame.x;
        params.tileY = m_frame.z;
        const float side = static_cast<float>(m_edge) * CornerStep();
        params.bmin[0] = m_frame.minX;
        params.bmin[1] = *lowest;
        params.bmin[2] = m_frame.minZ;
        params.bmax[0] = m_frame.minX + side;
        params.bmax[1] = *highest;
        params.bmax[2] = m_frame.minZ + side;
        params.cs = CornerStep();
        params.ch = step;
        // A tile holds a few hundred polygons: a query walks them in less time than the tree takes to build.
        params.buildBvTree = false;
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (!dtCreateNavMeshData(&params, &data, &dataSize))
        {
            return Error{ErrorCode::IoError, fmt::format("navigation mesh tile ({}, {}) failed while packing the "
                                                         "polygons",
                                                         m_frame.x, m_frame.z)};
        }
        tile.data.reset(data);
        tile.size = dataSize;
        tile.polygonCount = polys;
        return tile;
    }

  private:
    float CornerStep() const { return m_desc.cellSize * 0.5f; }

    static bool IsRectCorner(const Rect& rect, Point p)
    {
        return (p.x == 2 * rect.x0 || p.x == 2 * rect.x1) && (p.z == 2 * rect.z0 || p.z == 2 * rect.z1);
    }

    // Splits the ring into polygons fanned from its corner `root`, the rest of the ring shared out evenly among
    // them; fails (adding nothing) when a polygon would lie flat along one of the root's sides.
    bool AddFan(const Rect& rect, std::size_t root, bool dryRun)
    {
        const std::vector<Point>& ring = m_ring;
        const std::size_t others = ring.size() - 1;
        const std::size_t segments = others - 1;
        const std::size_t pieces = (segments + kMaxPolyVerts - 3) / (kMaxPolyVerts - 2);
        const Point r = ring[root];
        const auto at = [&](std::size_t k) { return ring[(root + 1 + k) % ring.size()]; };
        std::size_t first = 0;
        for (std::size_t i = 0; i < pieces; ++i)
        {
            const std::size_t last = (segments * (i + 1)) / pieces;
            const Point a = at(first);
            const Point b = at(last);
            const long long cross =
                static_cast<long long>(a.x - r.x) * (b.z - r.z) - static_cast<long long>(a.z - r.z) * (b.x - r.x);
            if (cross == 0)
            {
                return false;
            }
            if (!dryRun)
            {
                m_piece.assign(1, r);
                for (std::size_t k = first; k <= last; ++k)
                {
                    m_piece.push_back(at(k));
                }
                AddPolygon(rect, m_piece);
            }
            first = last;
        }
        return true;
    }

    float HeightAt(const Rect& rect, Point p) const
    {
        if (!rect.onPlane)
        {
            return rect.flatHeight;
        }
        const float x = m_frame.minX + static_cast<float>(p.x) * CornerStep();
        const float z = m_frame.minZ + static_cast<float>(p.z) * CornerStep();
        return m_planes[rect.solid]->At(x, z);
    }

    void AddPolygon(const Rect& rect, const std::vector<Point>& corners)
    {
        const std::size_t base = m_polys.size();
        m_polys.resize(base + kPolyStride, kNoNeighbour);
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            m_polys[base + i] = Vertex(corners[i], HeightAt(rect, corners[i]));
        }
    }

    unsigned short Vertex(Point p, float height)
    {
        const auto at = static_cast<std::size_t>(p.x + p.z * (m_edge + 1));
        for (int v = m_firstAt[at]; v >= 0; v = m_nextAt[static_cast<std::size_t>(v)])
        {
            if (m_heights[static_cast<std::size_t>(v)] == height)
            {
                return static_cast<unsigned short>(v);
            }
        }
        const auto index = static_cast<int>(m_points.size());
        m_points.push_back(p);
        m_heights.push_back(height);
        m_nextAt.push_back(m_firstAt[at]);
        m_firstAt[at] = index;
        return static_cast<unsigned short>(index);
    }

    int CornerCount(int p) const
    {
        int count = 0;
        while (count < kMaxPolyVerts &&
               m_polys[static_cast<std::size_t>(p) * kPolyStride + static_cast<std::size_t>(count)] != kNoNeighbour)
        {
            ++count;
        }
        return count;
    }

    unsigned short Corner(int p, int i) const
    {
        return m_polys[static_cast<std::size_t>(p) * kPolyStride + static_cast<std::size_t>(i)];
    }

    void SetNeighbour(int p, int e, unsigned short value)
    {
        m_polys[static_cast<std::size_t>(p) * kPolyStride + static_cast<std::size_t>(kMaxPolyVerts + e)] = value;
    }

    static std::uint64_t SideKey(Point a, Point b)
    {
        const auto packed = [](Point p)
        { return (static_cast<std::uint64_t>(p.x) << 16) | static_cast<std::uint64_t>(p.z); };
        const std::uint64_t pa = packed(a);
        const std::uint64_t pb = packed(b);
        return (std::min(pa, pb) << 32) | std::max(pa, pb);
    }

    // Recast's marks for a side on the tile's edge (low X, high Z, high X, low Z), which Detour links to the next
    // tile; no neighbour elsewhere.
    unsigned short PortalOf(Point a, Point b) const
    {
        if (a.x == 0 && b.x == 0)
        {
            return 0x8000 | 0;
        }
        if (a.z == m_edge && b.z == m_edge)
        {
            return 0x8000 | 1;
        }
        if (a.x == m_edge && b.x == m_edge)
        {
            return 0x8000 | 2;
        }
        if (a.z == 0 && b.z == 0)
        {
            return 0x8000 | 3;
        }
        return kNoNeighbour;
    }

    // Two polygons on one side are joined when an agent steps from one to the other: at both ends of the side their
    // heights lie within a climb.
    bool Joined(int p, int e, int q, int f) const
    {
        const int pn = CornerCount(p);
        const int qn = CornerCount(q);
        const float pa = m_heights[Corner(p, e)];
        const float pb = m_heights[Corner(p, (e + 1) % pn)];
        const float qa = m_heights[Corner(q, (f + 1) % qn)];
        const float qb = m_heights[Corner(q, f)];
        return std::abs(pa - qa) <= m_desc.agentMaxClimb && std::abs(pb - qb) <= m_desc.agentMaxClimb;
    }

    const NavMeshDesc& m_desc;
    const TileFrame& m_frame;
    const int m_edge; ///< The tile's side in half cells.
    const std::vector<std::optional<TopPlane>>& m_planes;
    std::vector<unsigned short> m_polys; ///< Per polygon: its corners, then its neighbours (Recast's layout).
    std::vector<Point> m_points;
    std::vector<float> m_heights;
    std::vector<int> m_firstAt; ///< Per corner point of the tile: its latest vertex, or -1.
    std::vector<int> m_nextAt;  ///< Per vertex: the one before it at the same point, or -1.
    std::vector<Point> m_ring;
    std::vector<Point> m_piece;
};

} // namespace

Result<TileData> BuildSolidTopTile(const NavMeshDesc& desc, const TileFrame& frame,
                                   std::span<const NavSolid* const> solids)
{
    const TileGrid grid(desc, frame);
    const std::vector<Floor>& floors = Floors(desc, grid, solids);
    std::vector<std::uint8_t>& walkable = WalkableAwayFromDrops(desc, grid, floors);
    KeepRadiusFromEdges(desc, grid, floors, walkable);

    const float minUp = std::cos(desc.walkableSlopeDeg * core::kDeg2Rad);
    std::vector<std::optional<TopPlane>> planes;
    planes.reserve(solids.size());
    for (const NavSolid* solid : solids)
    {
        planes.push_back(TopPlaneOf(*solid, minUp));
    }
    const std::vector<Rect> rects = Rectangles(grid, floors, walkable, planes);
    // Every rectangle's corners on each grid line, so that a side running past a neighbour's corner gets that corner
    // too and the two polygons share the piece of side between them.
    std::vector<std::vector<int>> rowCorners(static_cast<std::size_t>(grid.core + 1));
    std::vector<std::vector<int>> columnCorners(static_cast<std::size_t>(grid.core + 1));
    for (const Rect& rect : rects)
    {
        for (const int z : {rect.z0, rect.z1})
        {
            rowCorners[static_cast<std::size_t>(z)].insert(rowCorners[static_cast<std::size_t>(z)].end(),
                                                           {rect.x0, rect.x1});
        }
        for (const int x : {rect.x0, rect.x1})
        {
            columnCorners[static_cast<std::size_t>(x)].insert(columnCorners[static_cast<std::size_t>(x)].end(),
                                                              {rect.z0, rect.z1});
        }
    }
    for (auto* lines : {&rowCorners, &columnCorners})
    {
        for (std::vector<int>& line : *lines)
        {
            std::sort(line.begin(), line.end());
            line.erase(std::unique(line.begin(), line.end()), line.end());
        }
    }
    PolygonSet polygons(desc, frame, grid.core, planes);
    for (const Rect& rect : rects)
    {
        polygons.Add(rect, rowCorners, columnCorners);
    }
    polygons.Link();
    return polygons.Pack(frame.polyBits);
}

} // namespace sf::nav::detail
