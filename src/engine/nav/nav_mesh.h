#pragma once
// A navigation mesh: the walkable surface of a level, voxelised from triangle geometry for one agent size, and the
// queries on it (nearest point, path, straight path, surface raycast). The mesh is a grid of square tiles built one by
// one. A NavMesh owns its data; it is move-only and used from the main thread. Units are metres, Y up; angles in
// degrees.

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/nav/nav_geometry.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sf::nav
{

/// Where a build finds the walkable surface.
enum class NavSurfaceSource
{
    /// Every triangle and solid voxelised and filtered by Recast: any geometry, floors over one another.
    Voxels,
    /// Straight from the tops of the solids, one floor per column (the highest within the walkable heights, with room
    /// for the agent's head): for levels built of boxes under open sky, such as a town. The solids' own faces stand
    /// in for them; other triangles are left out. The walkable area is kept as the voxels would have it (the agent's
    /// radius from walls, posts and drops), in polygons that follow the cells exactly and lie on the faces, many times
    /// faster; the outline, region and height detail settings take no part.
    SolidTops,
};

/// How a navigation mesh is built. Every field has a default suited to a human-sized agent.
struct NavMeshDesc
{
    float cellSize = 0.2f;               ///< Horizontal voxel size in metres; smaller is finer and slower to build.
    float cellHeight = 0.1f;             ///< Vertical voxel size in metres.
    float agentRadius = 0.5f;            ///< The walkable area keeps this far from walls and edges, in metres.
    float agentHeight = 2.0f;            ///< Minimum free height above a walkable surface, in metres.
    float agentMaxClimb = 0.4f;          ///< Highest step an agent walks up or down, in metres.
    float walkableSlopeDeg = 45.0f;      ///< Steepest walkable surface, in degrees from horizontal.
    float maxEdgeLength = 12.0f;         ///< Longest polygon edge along walls, in metres (0: no limit).
    float maxSimplificationError = 1.3f; ///< How far a simplified wall outline may stray, in cells.
    float minRegionArea = 1.0f;          ///< Walkable islands smaller than this, in square metres, are dropped.
    float mergeRegionArea = 8.0f;        ///< Regions smaller than this, in square metres, merge into neighbours.
    float detailSampleDistance = 6.0f;   ///< Height detail sampling step, in cells (0: no height detail).
    float detailSampleMaxError = 1.0f;   ///< Allowed height error of the detail mesh, in cells.
    int maxSearchNodes = 4096;           ///< Size of the path search's node pool; long paths in big levels need more.
    int tileSizeCells = 128;             ///< Side of one tile in cells, 16 to 1024; tiles are built one at a time.
    /// Surfaces below this height (world Y, m) are not walkable, and geometry wholly below it is left out of the
    /// build: a level's pits and river beds that no agent is meant to reach.
    float walkableMinY = -std::numeric_limits<float>::max();
    /// Surfaces above this height (world Y, m) are not walkable, and geometry wholly above it (and the agent's head)
    /// is left out of the build: the roofs of a town whose agents never climb onto them.
    float walkableMaxY = std::numeric_limits<float>::max();
    NavSurfaceSource source = NavSurfaceSource::Voxels;
};

/// Whether a path reaches the requested end.
enum class NavPathStatus
{
    Complete, ///< The path ends at the requested end point.
    Partial,  ///< The end cannot be reached; the path ends at the closest reachable point.
    Invalid,  ///< No path: the start or the end is not near the navigation mesh.
};

/// A path as straight segments over the mesh: corners from the start to the end, both included.
struct NavPath
{
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<core::Vec3> corners;

    /// Sum of the segment lengths in metres; 0 for fewer than two corners.
    float Length() const;
};

/// The result of a raycast along the mesh surface.
struct NavRaycastHit
{
    bool hit = false;      ///< True when an edge of the walkable area stopped the ray before the end.
    core::Vec3 position{}; ///< Where the ray stopped: the hit point, or the end when nothing was hit.
    core::Vec3 normal{};   ///< Horizontal normal of the edge that was hit; zero when nothing was hit.
    float distance = 0.0f; ///< Horizontal distance from the start to `position`, in metres.
};

class NavAgent;

/// A built navigation mesh and its queries.
class NavMesh
{
  public:
    /// Builds a mesh from triangles, every tile at once on the calling thread: `indices` holds three vertex indices
    /// per triangle. Triangles are walkable from either side when their slope is at most `desc.walkableSlopeDeg`.
    /// Fails with InvalidInput (and a message saying what to change) for bad settings, malformed or non-finite
    /// geometry, more tiles than a mesh holds for the cell size, or geometry without any walkable surface.
    [[nodiscard]] static Result<NavMesh> Build(std::span<const core::Vec3> vertices,
                                               std::span<const std::uint32_t> indices, const NavMeshDesc& desc = {});

    /// Builds a mesh from gathered triangles and solids; fails as the span form does.
    [[nodiscard]] static Result<NavMesh> Build(const NavGeometry& geometry, const NavMeshDesc& desc = {});

    NavMesh(NavMesh&& other) noexcept;
    NavMesh& operator=(NavMesh&& other) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    ~NavMesh();

    /// The settings the mesh was built with.
    const NavMeshDesc& GetDesc() const;
    /// Number of walkable polygons.
    int GetPolygonCount() const;
    /// Number of tiles with walkable polygons; while the navigation module builds in the background, the tiles
    /// added so far.
    int GetTileCount() const;

    /// The point of the mesh closest to `point` within `maxDistance` metres (searched in a box of that half size,
    /// then checked by true distance); empty when there is none.
    [[nodiscard]] std::optional<core::Vec3> FindNearestPoint(const core::Vec3& point, float maxDistance) const;

    /// A path from `start` to `end`. Both are first moved to the nearest mesh point (within the agent height
    /// vertically and twice the agent radius horizontally, plus `searchDistance`). Invalid when either is too
    /// far from the mesh; Partial when `end` lies on a part of the mesh that `start` cannot reach.
    [[nodiscard]] NavPath FindPath(const core::Vec3& start, const core::Vec3& end, float searchDistance = 1.0f) const;

    /// Walks a ray over the mesh from `start` (moved to the mesh first) towards `end`, following the surface
    /// horizontally, and reports the first edge of the walkable area that blocks it. When `start` is not near the
    /// mesh, `hit` is true at `start` with distance 0.
    [[nodiscard]] NavRaycastHit Raycast(const core::Vec3& start, const core::Vec3& end) const;

  private:
    friend class NavAgent;
    friend class NavCrowd;
    friend class NavigationSystem;
    struct Impl;

    explicit NavMesh(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

} // namespace sf::nav
