#pragma once
// Triangle geometry gathered for a navigation mesh build: world-space vertices and three indices per triangle.
// Plain data owned by the caller; any thread. Units: metres.

#include "engine/core/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sf::nav
{

/// A triangle soup in world space.
struct NavGeometry
{
    std::vector<core::Vec3> vertices;
    std::vector<std::uint32_t> indices;

    /// Adds the 12 triangles of a box of half size `halfExtents` centred on `center` in the local frame of
    /// `localToWorld`.
    void AddBox(const core::Mat4& localToWorld, const core::Vec3& center, const core::Vec3& halfExtents);
    /// Adds triangles given in the local frame of `localToWorld`; `localIndices` holds three per triangle and
    /// refers to `localVertices`. Indices out of range are kept as they are, so the build reports them.
    void AddTriangles(const core::Mat4& localToWorld, std::span<const core::Vec3> localVertices,
                      std::span<const std::uint32_t> localIndices);
    /// Number of triangles.
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace sf::nav
