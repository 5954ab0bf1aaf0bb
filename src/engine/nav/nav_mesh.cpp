/*
 * Builds a tiled Detour navigation mesh and answers point, path and ray queries on it. Build lets
 * a TileBuilder plan the grid, has Impl::Create allocate the mesh and its query object, then
 * builds and adds the tiles in turn. Queries first snap their start to a polygon through
 * FindNearestPoly, because Detour searches begin from a polygon reference; 0 stands for no
 * polygon. The queries share one dtNavMeshQuery with its node pool, so even the const ones must
 * not run at the same time.
 */
#include "engine/nav/nav_mesh.h"

#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/internal/tile_builder.h"

#include <DetourCommon.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace sf::nav
{
namespace
{

// Upper bounds of the polygon corridors and corner lists produced by one query.
constexpr int kMaxPathPolys = 1024;
// Corners take three floats each, so a full list is 768 floats on the stack of FindPath.
constexpr int kMaxStraightCorners = 256;

} // namespace

float NavPath::Length() const
{
    float length = 0.0f;
    // Corners (0,0,0), (3,0,4) and (3,2,4) add 5 and 2, giving 7.
    for (std::size_t i = 1; i < corners.size(); ++i)
    {
        length += glm::distance(corners[i - 1], corners[i]);
    }
    return length;
}

NavMesh::Impl::~Impl()
{
    // The query refers to the mesh, so it is freed first. Both calls accept null, which lets a
    // half-made Impl be destroyed when Create returns early.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

dtPolyRef NavMesh::Impl::FindNearestPoly(const core::Vec3& point, const core::Vec3& halfExtents,
                                         core::Vec3* outPoint) const
{
    dtPolyRef ref = 0;
    core::Vec3 nearest = point;
    // Finding no polygon in the box still counts as success in Detour and leaves ref at 0. Callers
    // must therefore test the returned reference before they use outPoint.
    if (dtStatusFailed(
            query->findNearestPoly(AsFloats(point), AsFloats(halfExtents), &filter, &ref, AsFloats(nearest))))
    {
        return 0;
    }
    *outPoint = nearest;
    return ref;
}

core::Vec3 NavMesh::Impl::AgentExtents(float extra) const
{
    // These are half sizes of the search box. With radius 0.5, height 2 and extra 1 they come to 2
    // m sideways and 3 m up and down.
    const float horizontal = 2.0f * desc.agentRadius + extra;
    return {horizontal, desc.agentHeight + extra, horizontal};
}

Result<std::unique_ptr<NavMesh::Impl>> NavMesh::Impl::Create(const detail::TileLayout& layout, const NavMeshDesc& desc)
{
    auto impl = std::make_unique<Impl>();
    impl->desc = desc;
    impl->mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    dtVcopy(params.orig, AsFloats(layout.origin));
    params.tileWidth = layout.tileSize;
    params.tileHeight = layout.tileSize;
    params.maxTiles = layout.TileCount();
    // Detour packs the tile and polygon indices into the bits of one reference, so the limit per
    // tile is a power of two: polyBits of 10 allows 1024 polygons.
    params.maxPolys = 1 << layout.polyBits;
    if (impl->mesh == nullptr || dtStatusFailed(impl->mesh->init(&params)))
    {
        return Error{ErrorCode::IoError, "navigation mesh could not be made: out of memory"};
    }
    impl->query = dtAllocNavMeshQuery();
    // The query is bound to the mesh, so this has to follow the mesh's own init. maxSearchNodes
    // fixes the node pool here for the life of the query.
    if (impl->query == nullptr || dtStatusFailed(impl->query->init(impl->mesh, desc.maxSearchNodes)))
    {
        return Error{ErrorCode::IoError, "navigation mesh could not prepare queries: out of memory"};
    }
    return impl;
}

bool NavMesh::Impl::AddTile(detail::TileData& tile)
{
    // A tile without data has nothing to walk on. It counts as success but leaves both counters
    // alone.
    if (!tile.data)
    {
        return true;
    }
    // Ownership of the buffer passes to the mesh on success alone. After a failure the tile still
    // holds it and frees it, so the release must stay below this check.
    if (dtStatusFailed(mesh->addTile(tile.data.get(), tile.size, DT_TILE_FREE_DATA, 0, nullptr)))
    {
        return false;
    }
    // The mesh frees the data with the tile from now on.
    (void)tile.data.release();
    polygonCount += tile.polygonCount;
    ++tileCount;
    return true;
}

Result<NavMesh> NavMesh::Build(std::span<const core::Vec3> vertices, std::span<const std::uint32_t> indices,
                               const NavMeshDesc& desc)
{
    NavGeometry geometry;
    geometry.vertices.assign(vertices.begin(), vertices.end());
    geometry.indices.assign(indices.begin(), indices.end());
    return Build(geometry, desc);
}

Result<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavMeshDesc& desc)
{
    Result<detail::TileBuilder> builder = detail::TileBuilder::Create(geometry, desc);
    if (!builder.IsOk())
    {
        return builder.GetError();
    }
    Result<std::unique_ptr<Impl>> impl = Impl::Create(builder.Value().GetLayout(), desc);
    if (!impl.IsOk())
    {
        return impl.GetError();
    }
    // One failed tile abandons the whole build; the tiles added so far are freed along with impl.
    for (const auto& [x, z] : builder.Value().TileOrder())
    {
        Result<detail::TileData> tile = builder.Value().Build(x, z);
        if (!tile.IsOk())
        {
            return tile.GetError();
        }
        if (!impl.Value()->AddTile(tile.Value()))
        {
            return Error{ErrorCode::IoError, "navigation mesh build failed while loading the polygons: out of memory"};
        }
    }
    // Empty tiles pass without an error one by one, so a level with no walkable ground shows up
    // here, once all tiles are in.
    if (impl.Value()->polygonCount == 0)
    {
        return Impl::NoWalkableSurface();
    }
    return NavMesh(std::move(impl.Value()));
}

Error NavMesh::Impl::NoWalkableSurface()
{
    return Error{ErrorCode::InvalidInput, "navigation mesh geometry has no walkable surface large enough for the "
                                          "agent: check the slope, agent size and minRegionArea"};
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// A moved-from mesh has a null m_impl, so its queries and getters must not be called.
NavMesh::NavMesh(NavMesh&& other) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&& other) noexcept = default;
NavMesh::~NavMesh() = default;

const NavMeshDesc& NavMesh::GetDesc() const
{
    return m_impl->desc;
}

int NavMesh::GetPolygonCount() const
{
    return m_impl->polygonCount;
}

int NavMesh::GetTileCount() const
{
    return m_impl->tileCount;
}

std::optional<core::Vec3> NavMesh::FindNearestPoint(const core::Vec3& point, float maxDistance) const
{
    core::Vec3 nearest{};
    const core::Vec3 extents(maxDistance);
    // The box reaches farther at its corners than maxDistance: with 1 m, a mesh point offset by
    // (0.9, 0, 0.9) lies inside it but is about 1.27 m away, and the distance test drops it.
    if (m_impl->FindNearestPoly(point, extents, &nearest) == 0 || glm::distance(point, nearest) > maxDistance)
    {
        return std::nullopt;
    }
    return nearest;
}

NavPath NavMesh::FindPath(const core::Vec3& start, const core::Vec3& end, float searchDistance) const
{
    NavPath path;
    const core::Vec3 extents = m_impl->AgentExtents(searchDistance);
    core::Vec3 from{};
    core::Vec3 to{};
    const dtPolyRef startRef = m_impl->FindNearestPoly(start, extents, &from);
    const dtPolyRef endRef = m_impl->FindNearestPoly(end, extents, &to);
    if (startRef == 0 || endRef == 0)
    {
        // The path still has its default status, Invalid, and no corners.
        return path;
    }
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status = m_impl->query->findPath(startRef, endRef, AsFloats(from), AsFloats(to), &m_impl->filter,
                                                    polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0)
    {
        return path;
    }
    path.status = NavPathStatus::Complete;
    // Comparing the last polygon with endRef also catches a corridor cut short because it needed
    // more than kMaxPathPolys polygons; it is then reported as Partial.
    if (polys[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT))
    {
        // The search ended on the polygon closest to the goal: aim for the point of that polygon nearest to it.
        path.status = NavPathStatus::Partial;
        m_impl->query->closestPointOnPoly(polys[polyCount - 1], AsFloats(end), AsFloats(to), nullptr);
    }
    float corners[kMaxStraightCorners * 3];
    int cornerCount = 0;
    // Pulls the corridor tight into its turning points. The two null arguments skip the corner
    // flags and polygon references, as just the positions are kept.
    m_impl->query->findStraightPath(AsFloats(from), AsFloats(to), polys, polyCount, corners, nullptr, nullptr,
                                    &cornerCount, kMaxStraightCorners);
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
    {
        // Coordinates are packed as x, y, z, so corner 2 is read from floats 6, 7 and 8.
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    }
    return path;
}

NavRaycastHit NavMesh::Raycast(const core::Vec3& start, const core::Vec3& end) const
{
    NavRaycastHit result;
    core::Vec3 from{};
    const dtPolyRef startRef = m_impl->FindNearestPoly(start, m_impl->AgentExtents(0.0f), &from);
    if (startRef == 0)
    {
        result.hit = true;
        result.position = start;
        return result;
    }
    float t = 0.0f;
    core::Vec3 normal{};
    dtPolyRef visited[kMaxPathPolys];
    int visitedCount = 0;
    m_impl->query->raycast(startRef, AsFloats(from), AsFloats(end), &m_impl->filter, &t, AsFloats(normal), visited,
                           &visitedCount, kMaxPathPolys);
    // Detour reports t = FLT_MAX when the ray reached its end without crossing an edge.
    result.hit = t <= 1.0f;
    // t is a fraction of the way from the snapped start to the end. Using 1 for a miss keeps
    // FLT_MAX out of the products below. From (0,0,0) to (6,0,8) with t = 0.25, the ray stops at
    // (1.5,0,2) after 2.5 m.
    const float along = result.hit ? t : 1.0f;
    result.position = from + (end - from) * along;
    result.normal = result.hit ? normal : core::Vec3(0.0f);
    result.distance = glm::length(core::Vec2(end.x - from.x, end.z - from.z)) * along;
    // The ray is traced in the horizontal plane, so the interpolated y may lie off the surface.
    // The last polygon visited supplies the real height; if that lookup fails, the interpolated
    // value stays.
    if (visitedCount > 0)
    {
        float height = result.position.y;
        if (dtStatusSucceed(
                m_impl->query->getPolyHeight(visited[visitedCount - 1], AsFloats(result.position), &height)))
        {
            result.position.y = height;
        }
    }
    return result;
}

} // namespace sf::nav
