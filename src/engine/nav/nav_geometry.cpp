#include "engine/nav/nav_geometry.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <array>

namespace sf::nav
{

void NavGeometry::AddBox(const core::Mat4& localToWorld, const core::Vec3& center, const core::Vec3& halfExtents)
{
    // Corner i has x from bit 0, y from bit 1 and z from bit 2 (set = positive side).
    std::array<core::Vec3, 8> corners{};
    NavSolid solid{.shape = NavSolidShape::Box, .halfExtents = halfExtents};
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const core::Vec3 sign((i & 1U) != 0U ? 1.0f : -1.0f, (i & 2U) != 0U ? 1.0f : -1.0f,
                              (i & 4U) != 0U ? 1.0f : -1.0f);
        corners[i] = center + sign * halfExtents;
        const core::Vec3 world(localToWorld * core::Vec4(corners[i], 1.0f));
        solid.boundsMin = i == 0 ? world : glm::min(solid.boundsMin, world);
        solid.boundsMax = i == 0 ? world : glm::max(solid.boundsMax, world);
    }
    // Two triangles per face, each face's normal (v1 - v0) x (v2 - v0) pointing out of the box.
    static constexpr std::array<std::uint32_t, 36> kFaces = {
        0, 2, 1, 1, 2, 3, // -z
        4, 5, 6, 5, 7, 6, // +z
        0, 4, 2, 2, 4, 6, // -x
        1, 3, 5, 3, 7, 5, // +x
        0, 1, 4, 1, 5, 4, // -y
        2, 6, 3, 3, 6, 7, // +y
    };
    solid.firstTriangle = static_cast<std::uint32_t>(TriangleCount());
    solid.triangleCount = static_cast<std::uint32_t>(kFaces.size() / 3);
    AddTriangles(localToWorld, corners, kFaces);
    // The box frame has its origin at `center`, so the fill only needs the half extents.
    const core::Mat4 boxToWorld = localToWorld * core::Mat4(core::Vec4(1, 0, 0, 0), core::Vec4(0, 1, 0, 0),
                                                            core::Vec4(0, 0, 1, 0), core::Vec4(center, 1.0f));
    solid.worldToLocal = glm::inverse(boxToWorld);
    solids.push_back(solid);
}

void NavGeometry::AddSphere(const core::Vec3& center, float radius)
{
    AddCapsule(center, center, radius);
}

void NavGeometry::AddCapsule(const core::Vec3& end0, const core::Vec3& end1, float radius)
{
    const core::Vec3 r(radius);
    solids.push_back({.shape = NavSolidShape::Capsule,
                      .a = end0,
                      .b = end1,
                      .radius = radius,
                      .boundsMin = glm::min(end0, end1) - r,
                      .boundsMax = glm::max(end0, end1) + r});
}

void NavGeometry::AddTriangles(const core::Mat4& localToWorld, std::span<const core::Vec3> localVertices,
                               std::span<const std::uint32_t> localIndices)
{
    // No reserve here: the city adds thousands of small shapes, and growing to the exact size each time would
    // copy the whole list again for every one of them.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const core::Vec3& v : localVertices)
    {
        vertices.emplace_back(localToWorld * core::Vec4(v, 1.0f));
    }
    for (const std::uint32_t index : localIndices)
    {
        indices.push_back(base + index);
    }
}

} // namespace sf::nav
