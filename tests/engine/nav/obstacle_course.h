#pragma once
// The course the navigation tests share: a 24 m square ground with its top at y = 0 and a 4 m x 1.5 m x 4 m box on it
// at the origin, too high to climb, whose top is a walkable island no path from the ground reaches.

#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sf::nav::test
{

inline constexpr float kObstacleHalf = 2.0f;
inline constexpr float kObstacleHeight = 1.5f;

inline NavGeometry ObstacleCourse()
{
    NavGeometry geometry;
    const core::Mat4 identity(1.0f);
    geometry.AddBox(identity, {0.0f, -0.05f, 0.0f}, {12.0f, 0.05f, 12.0f});
    geometry.AddBox(identity, {0.0f, kObstacleHeight * 0.5f, 0.0f},
                    {kObstacleHalf, kObstacleHeight * 0.5f, kObstacleHalf});
    return geometry;
}

/// Horizontal distance: the mesh surface may sit up to one cell height above the geometry.
inline float FlatDistance(const core::Vec3& a, const core::Vec3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// True when p lies over the obstacle's footprint grown by `margin`.
inline bool OverFootprint(const core::Vec3& p, float margin)
{
    return std::abs(p.x) < kObstacleHalf + margin && std::abs(p.z) < kObstacleHalf + margin;
}

/// Whether the segment a-b passes over the footprint grown by `margin` (sampled every 5 cm).
inline bool SegmentCrossesFootprint(const core::Vec3& a, const core::Vec3& b, float margin)
{
    const int samples = static_cast<int>(glm::distance(a, b) / 0.05f) + 1;
    for (int i = 0; i <= samples; ++i)
    {
        if (OverFootprint(a + (b - a) * (static_cast<float>(i) / static_cast<float>(samples)), margin))
        {
            return true;
        }
    }
    return false;
}

inline NavCrowd MakeCrowd(const NavMesh& mesh)
{
    Result<NavCrowd> crowd = NavCrowd::Create(mesh);
    EXPECT_TRUE(crowd.IsOk());
    return std::move(crowd.Value());
}

inline NavMesh BuildCourse()
{
    Result<NavMesh> built = NavMesh::Build(ObstacleCourse());
    EXPECT_TRUE(built.IsOk()) << (built.IsOk() ? "" : built.GetError().message);
    return std::move(built.Value());
}

} // namespace sf::nav::test
