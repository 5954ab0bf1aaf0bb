#pragma once
// Geometry gathered for a navigation mesh build, in world space: a triangle soup (surfaces such as floors, ramps and
// static meshes) and solid shapes (boxes, spheres, capsules) whose whole inside is filled, so that no walkable
// island is left inside a building or pillar. Plain data owned by the caller; any thread. Units: metres.

#include "engine/core/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sf::nav
{

/// The kinds of solid a build fills.
enum class NavSolidShape
{
    Box,
    Capsule, ///< Also a sphere: a capsule whose two ends coincide.
};

/// A solid shape in world space. Build them with NavGeometry's Add functions.
struct NavSolid
{
    NavSolidShape shape = NavSolidShape::Box;
    core::Mat4 worldToLocal{1.0f}; ///< Box: from world space into the box frame, where it spans ±halfExtents.
    core::Vec3 halfExtents{0.0f};  ///< Box only.
    core::Vec3 a{0.0f};            ///< Sphere centre, or one end of a capsule's inner segment.
    core::Vec3 b{0.0f};            ///< The other end of a capsule's inner segment (= a for a sphere).
    float radius = 0.0f;           ///< Sphere and capsule.
    core::Vec3 boundsMin{0.0f};    ///< World-space bounds.
    core::Vec3 boundsMax{0.0f};
    /// Box only: its own surface triangles in the geometry, which a build leaves out (the fill stands for them).
    std::uint32_t firstTriangle = 0;
    std::uint32_t triangleCount = 0;
};

/// World-space geometry for NavMesh::Build.
struct NavGeometry
{
    std::vector<core::Vec3> vertices;
    std::vector<std::uint32_t> indices; ///< Three per triangle.
    std::vector<NavSolid> solids;

    /// Adds a solid box of half size `halfExtents` centred on `center` in the local frame of `localToWorld` (which
    /// may scale, rotate and shear), as its 12 surface triangles plus the solid, which a build fills in their stead.
    void AddBox(const core::Mat4& localToWorld, const core::Vec3& center, const core::Vec3& halfExtents);
    /// Adds a solid sphere, world space.
    void AddSphere(const core::Vec3& center, float radius);
    /// Adds a solid capsule: all points within `radius` of the segment from `end0` to `end1`, world space.
    void AddCapsule(const core::Vec3& end0, const core::Vec3& end1, float radius);
    /// Adds surface triangles given in the local frame of `localToWorld`; `localIndices` holds three per triangle
    /// and refers to `localVertices`. Indices out of range are kept as they are, so the build reports them.
    void AddTriangles(const core::Mat4& localToWorld, std::span<const core::Vec3> localVertices,
                      std::span<const std::uint32_t> localIndices);
    /// Number of triangles.
    std::size_t TriangleCount() const { return indices.size() / 3; }
    /// True when there is neither a triangle nor a solid.
    bool IsEmpty() const { return indices.empty() && solids.empty(); }
};

} // namespace sf::nav
