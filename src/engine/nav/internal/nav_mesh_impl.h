#pragma once
// The Detour objects behind a NavMesh, shared by the mesh queries, the agents and the navigation module of this
// folder only. A mesh is filled tile by tile; queries see the tiles added so far.

#include "engine/core/result.h"
#include "engine/nav/internal/tile_builder.h"
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace sf::nav
{

struct NavMesh::Impl
{
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    /// An empty mesh with room for the tiles of `layout`; fails with IoError when out of memory.
    [[nodiscard]] static Result<std::unique_ptr<Impl>> Create(const detail::TileLayout& layout,
                                                              const NavMeshDesc& desc);
    /// Adds a built tile, the mesh taking over its data; a tile without data adds nothing. False when Detour
    /// refuses the tile (out of memory, or a tile already there).
    bool AddTile(detail::TileData& tile);
    /// The error of a build that found nothing to walk on.
    static Error NoWalkableSurface();

    /// The polygon nearest to `point` inside the box of half size `halfExtents`, or 0; the closest point of that
    /// polygon goes to `*outPoint`.
    dtPolyRef FindNearestPoly(const core::Vec3& point, const core::Vec3& halfExtents, core::Vec3* outPoint) const;
    /// The search box used to put agents and path ends on the mesh: about one agent size around the point.
    core::Vec3 AgentExtents(float extra) const;

    NavMeshDesc desc;
    dtNavMesh* mesh = nullptr;       // owned: freed with dtFreeNavMesh
    dtNavMeshQuery* query = nullptr; // owned: freed with dtFreeNavMeshQuery
    dtQueryFilter filter;
    int polygonCount = 0;
    int tileCount = 0; ///< Tiles with walkable polygons.
};

/// Plain float triple views of a vector, as Detour takes them.
inline const float* AsFloats(const core::Vec3& v)
{
    return &v.x;
}
inline float* AsFloats(core::Vec3& v)
{
    return &v.x;
}

} // namespace sf::nav
