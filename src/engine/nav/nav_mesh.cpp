#include "engine/nav/nav_mesh.h"

#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/internal/solid_fill.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>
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

// Recast keeps one span pointer per grid column; beyond this many columns a solo mesh needs gigabytes.
constexpr long long kMaxGridColumns = 4096LL * 4096LL;
// Upper bounds of the polygon corridors and corner lists produced by one query.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraightCorners = 256;
// Polygon flag given to every walkable polygon; the default query filter accepts any non-zero flag.
constexpr unsigned short kWalkableFlag = 1;

// Collects Recast's error lines so that a failed build can say why.
class BuildContext final : public rcContext
{
  public:
    BuildContext() : rcContext(true) {}
    const std::string& LastError() const { return m_lastError; }

  protected:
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

Error StepFailed(const BuildContext& ctx, const char* step)
{
    const std::string reason = ctx.LastError().empty() ? std::string("out of memory") : ctx.LastError();
    return Error{ErrorCode::IoError, fmt::format("navigation mesh build failed while {}: {}", step, reason)};
}

std::optional<Error> CheckDesc(const NavMeshDesc& d)
{
    if (!(d.cellSize > 0.0f) || !(d.cellHeight > 0.0f))
    {
        return Invalid("navigation mesh cellSize and cellHeight must be greater than 0");
    }
    if (!(d.agentHeight > 0.0f) || !(d.agentRadius >= 0.0f) || !(d.agentMaxClimb >= 0.0f))
    {
        return Invalid("navigation mesh agentHeight must be greater than 0, agentRadius and agentMaxClimb at least 0");
    }
    if (!(d.walkableSlopeDeg >= 0.0f && d.walkableSlopeDeg < 90.0f))
    {
        return Invalid(fmt::format("navigation mesh walkableSlopeDeg {} must lie in [0, 90)", d.walkableSlopeDeg));
    }
    if (d.maxSearchNodes < 1 || d.maxSearchNodes > 65535)
    {
        return Invalid(fmt::format("navigation mesh maxSearchNodes {} must lie in [1, 65535]", d.maxSearchNodes));
    }
    return std::nullopt;
}

std::optional<Error> CheckGeometry(std::span<const core::Vec3> vertices, std::span<const std::uint32_t> indices,
                                   std::span<const NavSolid> solids)
{
    if (indices.size() % 3 != 0 || (indices.empty() && solids.empty()))
    {
        return Invalid(
            fmt::format("navigation mesh geometry needs three indices per triangle, got {}", indices.size()));
    }
    if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        indices.size() / 3 > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        return Invalid("navigation mesh geometry is too large: split the level");
    }
    auto finite = [](const core::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        if (!finite(vertices[i]))
        {
            return Invalid(fmt::format("navigation mesh vertex {} is not finite", i));
        }
    }
    for (std::size_t i = 0; i < indices.size(); ++i)
    {
        if (indices[i] >= vertices.size())
        {
            return Invalid(
                fmt::format("navigation mesh index {} refers to vertex {} of {}", i, indices[i], vertices.size()));
        }
    }
    for (std::size_t i = 0; i < solids.size(); ++i)
    {
        if (!finite(solids[i].boundsMin) || !finite(solids[i].boundsMax) || !(solids[i].radius >= 0.0f))
        {
            return Invalid(fmt::format("navigation mesh solid {} has a non-finite size or place", i));
        }
    }
    return std::nullopt;
}

// Walkable when the slope is gentle enough, whichever way the triangle is wound: geometry comes from colliders and
// meshes of either winding, and a closed solid only exposes its top surfaces anyway.
std::vector<unsigned char> WalkableAreas(std::span<const core::Vec3> v, std::span<const std::uint32_t> idx,
                                         float slopeDeg)
{
    const float minUp = std::cos(slopeDeg * core::kDeg2Rad);
    std::vector<unsigned char> areas(idx.size() / 3, RC_NULL_AREA);
    for (std::size_t t = 0; t < areas.size(); ++t)
    {
        const core::Vec3& a = v[idx[t * 3]];
        const core::Vec3 n = glm::cross(v[idx[t * 3 + 1]] - a, v[idx[t * 3 + 2]] - a);
        const float len = glm::length(n);
        if (len > 0.0f && std::abs(n.y) >= minUp * len)
        {
            areas[t] = RC_WALKABLE_AREA;
        }
    }
    return areas;
}

// Bounds of the triangles that are used and of the solids.
std::pair<core::Vec3, core::Vec3> Bounds(std::span<const core::Vec3> vertices, std::span<const std::uint32_t> indices,
                                         std::span<const NavSolid> solids)
{
    core::Vec3 low(std::numeric_limits<float>::max());
    core::Vec3 high(std::numeric_limits<float>::lowest());
    for (const std::uint32_t index : indices)
    {
        low = glm::min(low, vertices[index]);
        high = glm::max(high, vertices[index]);
    }
    for (const NavSolid& solid : solids)
    {
        low = glm::min(low, solid.boundsMin);
        high = glm::max(high, solid.boundsMax);
    }
    return {low, high};
}

int Cells(float metres, float cell)
{
    return static_cast<int>(std::ceil(metres / cell));
}

} // namespace

float NavPath::Length() const
{
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
    {
        length += glm::distance(corners[i - 1], corners[i]);
    }
    return length;
}

NavMesh::Impl::~Impl()
{
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

dtPolyRef NavMesh::Impl::FindNearestPoly(const core::Vec3& point, const core::Vec3& halfExtents,
                                         core::Vec3* outPoint) const
{
    dtPolyRef ref = 0;
    core::Vec3 nearest = point;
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
    const float horizontal = 2.0f * desc.agentRadius + extra;
    return {horizontal, desc.agentHeight + extra, horizontal};
}

Result<NavMesh> NavMesh::Build(std::span<const core::Vec3> vertices, std::span<const std::uint32_t> indices,
                               const NavMeshDesc& desc)
{
    return BuildFrom(vertices, indices, {}, desc);
}

Result<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavMeshDesc& desc)
{
    return BuildFrom(geometry.vertices, geometry.indices, geometry.solids, desc);
}

Result<NavMesh> NavMesh::BuildFrom(std::span<const core::Vec3> vertices, std::span<const std::uint32_t> indices,
                                   std::span<const NavSolid> solids, const NavMeshDesc& desc)
{
    if (std::optional<Error> error = CheckDesc(desc))
    {
        return *error;
    }
    if (std::optional<Error> error = CheckGeometry(vertices, indices, solids))
    {
        return *error;
    }

    rcConfig cfg{};
    cfg.cs = desc.cellSize;
    cfg.ch = desc.cellHeight;
    cfg.walkableSlopeAngle = desc.walkableSlopeDeg;
    cfg.walkableHeight = Cells(desc.agentHeight, desc.cellHeight);
    cfg.walkableClimb = static_cast<int>(std::floor(desc.agentMaxClimb / desc.cellHeight));
    cfg.walkableRadius = Cells(desc.agentRadius, desc.cellSize);
    cfg.maxEdgeLen = static_cast<int>(desc.maxEdgeLength / desc.cellSize);
    cfg.maxSimplificationError = desc.maxSimplificationError;
    cfg.minRegionArea = static_cast<int>(desc.minRegionArea / (desc.cellSize * desc.cellSize));
    cfg.mergeRegionArea = static_cast<int>(desc.mergeRegionArea / (desc.cellSize * desc.cellSize));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = desc.detailSampleDistance < 0.9f ? 0.0f : desc.cellSize * desc.detailSampleDistance;
    cfg.detailSampleMaxError = desc.cellHeight * desc.detailSampleMaxError;

    const float* verts = vertices.empty() ? nullptr : AsFloats(vertices[0]);
    const int vertCount = static_cast<int>(vertices.size());
    const int triCount = static_cast<int>(indices.size() / 3);
    const auto [boundsMin, boundsMax] = Bounds(vertices, indices, solids);
    rcVcopy(cfg.bmin, AsFloats(boundsMin));
    rcVcopy(cfg.bmax, AsFloats(boundsMax));
    const long long columns = (static_cast<long long>((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs) + 1) *
                              (static_cast<long long>((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs) + 1);
    if (columns > kMaxGridColumns)
    {
        return Invalid(fmt::format("navigation mesh grid of {} columns is too large: raise cellSize above {} m",
                                   columns, desc.cellSize));
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BuildContext ctx;
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    {
        return StepFailed(ctx, "creating the height field");
    }
    const std::vector<int> tris(indices.begin(), indices.end());
    const std::vector<unsigned char> areas = WalkableAreas(vertices, indices, desc.walkableSlopeDeg);
    if (triCount > 0 &&
        !rcRasterizeTriangles(&ctx, verts, vertCount, tris.data(), areas.data(), triCount, *solid, cfg.walkableClimb))
    {
        return StepFailed(ctx, "rasterising triangles");
    }
    if (!detail::FillSolids(ctx, *solid, solids, std::cos(desc.walkableSlopeDeg * core::kDeg2Rad), cfg.walkableClimb,
                            desc.agentHeight))
    {
        return StepFailed(ctx, "filling solids");
    }
    // Steps and kerbs up to the climb height stay walkable; ledges and spans without head room do not.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
    {
        return StepFailed(ctx, "compacting the height field");
    }
    solid.reset();
    // Shrinking the walkable area by the agent radius lets agents be treated as points from here on. Monotone
    // partitioning needs no distance field and builds a 400 m level about twice as fast as watershed partitioning;
    // its longer polygons cost nothing once paths are pulled straight.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) ||
        !rcBuildRegionsMonotone(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    {
        return StepFailed(ctx, "building regions");
    }
    ContourPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    {
        return StepFailed(ctx, "tracing contours");
    }
    PolyMeshPtr poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
    {
        return StepFailed(ctx, "building polygons");
    }
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    {
        return StepFailed(ctx, "building the height detail");
    }
    if (poly->npolys == 0)
    {
        return Invalid("navigation mesh geometry has no walkable surface large enough for the agent: check the "
                       "slope, agent size and minRegionArea");
    }
    if (poly->nverts >= 0xffff)
    {
        return Invalid(
            fmt::format("navigation mesh has {} vertices, more than one mesh holds: raise cellSize", poly->nverts));
    }
    for (int i = 0; i < poly->npolys; ++i)
    {
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = desc.agentHeight;
    params.walkableRadius = desc.agentRadius;
    params.walkableClimb = desc.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
    {
        return Error{ErrorCode::IoError, "navigation mesh build failed while packing the polygons"};
    }
    auto impl = std::make_unique<Impl>();
    impl->desc = desc;
    impl->polygonCount = poly->npolys;
    impl->mesh = dtAllocNavMesh();
    if (impl->mesh == nullptr || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA)))
    {
        // The mesh took no ownership of the data when it failed.
        dtFree(data);
        return Error{ErrorCode::IoError, "navigation mesh build failed while loading the polygons: out of memory"};
    }
    impl->query = dtAllocNavMeshQuery();
    if (impl->query == nullptr || dtStatusFailed(impl->query->init(impl->mesh, desc.maxSearchNodes)))
    {
        return Error{ErrorCode::IoError, "navigation mesh build failed while preparing queries: out of memory"};
    }
    return NavMesh(std::move(impl));
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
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

std::optional<core::Vec3> NavMesh::FindNearestPoint(const core::Vec3& point, float maxDistance) const
{
    core::Vec3 nearest{};
    const core::Vec3 extents(maxDistance);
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
    if (polys[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT))
    {
        // The search ended on the polygon closest to the goal: aim for the point of that polygon nearest to it.
        path.status = NavPathStatus::Partial;
        m_impl->query->closestPointOnPoly(polys[polyCount - 1], AsFloats(end), AsFloats(to), nullptr);
    }
    float corners[kMaxStraightCorners * 3];
    int cornerCount = 0;
    m_impl->query->findStraightPath(AsFloats(from), AsFloats(to), polys, polyCount, corners, nullptr, nullptr,
                                    &cornerCount, kMaxStraightCorners);
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
    {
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
    const float along = result.hit ? t : 1.0f;
    result.position = from + (end - from) * along;
    result.normal = result.hit ? normal : core::Vec3(0.0f);
    result.distance = glm::length(core::Vec2(end.x - from.x, end.z - from.z)) * along;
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
