#pragma once
// The Detour objects behind a NavMesh, shared by the mesh queries and the agents of this folder only.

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
