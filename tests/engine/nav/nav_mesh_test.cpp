/*
 * Checks that navigation meshes built from small solid scenes refuse bad input and answer path,
 * nearest-point and raycast queries. Geometry goes through NavMesh::Build, which returns a Result
 * holding either a mesh to query or an error with a code and a message, so the outcome is asserted
 * before either side is read. Several tests start instead from BuildCourse, a ready mesh with one
 * obstacle around the origin. Table-driven tests name their rows with SCOPED_TRACE, so a failure
 * tells which case broke.
 */
#include "engine/nav/nav_mesh.h"
#include "engine/nav/obstacle_course.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace sf::nav
{
namespace
{

using test::BuildCourse;
using test::kObstacleHalf;
using test::kObstacleHeight;

TEST(NavMesh, BuildRejectsBadInputWithAMessage)
{
    const NavGeometry course = test::ObstacleCourse();
    NavGeometry wallOnly;
    // A wall 0.1 m thick and 10 m tall: its sides are vertical and its top is narrower than one
    // default 0.2 m cell, so it is valid geometry that still gives nothing to stand on.
    wallOnly.AddBox(core::Mat4(1.0f), {0.0f, 5.0f, 0.0f}, {0.05f, 5.0f, 5.0f});
    const std::vector<std::uint32_t> twoIndices = {0, 1};
    const std::vector<std::uint32_t> outOfRange = {0, 1, 99};
    // Copied, because the other rows hold spans into the course's own vertices and must not see
    // the NaN.
    std::vector<core::Vec3> notFinite = course.vertices;
    notFinite[3].y = std::numeric_limits<float>::quiet_NaN();

    struct Row
    {
        const char* name;
        // The spans own nothing: the vectors above have to outlive the table.
        std::span<const core::Vec3> vertices;
        std::span<const std::uint32_t> indices;
        NavMeshDesc desc;
        // Part of the expected message. Every row fails with the same error code, so only the text
        // proves that the intended check refused it.
        const char* mentions;
    };
    // Each row spoils one thing and leaves the other fields of the description at their defaults,
    // so no second fault can cause the refusal.
    const Row rows[] = {
        {"no triangles", course.vertices, {}, {}, "three indices"},
        {"partial triangle", course.vertices, twoIndices, {}, "three indices"},
        {"index out of range", course.vertices, outOfRange, {}, "refers to vertex 99"},
        {"vertex not finite", notFinite, course.indices, {}, "vertex 3 is not finite"},
        {"zero cell size", course.vertices, course.indices, {.cellSize = 0.0f}, "cellSize"},
        {"vertical slope", course.vertices, course.indices, {.walkableSlopeDeg = 90.0f}, "walkableSlopeDeg"},
        {"grid too fine", course.vertices, course.indices, {.cellSize = 0.001f}, "raise cellSize"},
        {"only a wall", wallOnly.vertices, wallOnly.indices, {}, "no walkable surface"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Result<NavMesh> built = NavMesh::Build(row.vertices, row.indices, row.desc);
        ASSERT_FALSE(built.IsOk());
        EXPECT_EQ(built.GetError().code, ErrorCode::InvalidInput);
        EXPECT_NE(built.GetError().message.find(row.mentions), std::string::npos) << built.GetError().message;
    }
}

TEST(NavMesh, PathGoesAroundTheObstacle)
{
    const NavMesh mesh = BuildCourse();
    // Start and end lie on opposite sides of the obstacle, and half a metre off its centre line in
    // opposite directions, so the straight line between them runs through it.
    const core::Vec3 start(-6.0f, 0.0f, 0.5f);
    const core::Vec3 end(6.0f, 0.0f, -0.5f);
    const NavPath path = mesh.FindPath(start, end);

    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Two corners would be a straight line; a detour needs at least one bend between the ends.
    ASSERT_GE(path.corners.size(), 3U);
    EXPECT_NEAR(test::FlatDistance(path.corners.front(), start), 0.0f, 0.01f);
    EXPECT_NEAR(test::FlatDistance(path.corners.back(), end), 0.0f, 0.01f);
    for (std::size_t i = 1; i < path.corners.size(); ++i)
    {
        EXPECT_FALSE(test::SegmentCrossesFootprint(path.corners[i - 1], path.corners[i], 0.3f)) << "segment " << i;
    }
    // Longer than straight through, but no longer than round the corners of the footprint grown by the radius.
    const float corner = kObstacleHalf + mesh.GetDesc().agentRadius;
    // An upper bound: two slanted legs and one side of the grown footprint. Each leg is counted
    // with the larger sideways step, corner + 0.5, although one of them needs only corner - 0.5.
    // With a corner at 2 m it gives 2 * hypot(4, 2.5) + 4, about 13.4 m, against 12.04 m straight
    // through.
    const float detour = 2.0f * std::hypot(6.0f - corner, corner + 0.5f) + 2.0f * corner;
    EXPECT_GT(path.Length(), glm::distance(start, end) + 0.5f);
    EXPECT_LT(path.Length(), detour + 0.3f);
}

TEST(NavMesh, PathToTheObstacleTopIsPartial)
{
    const NavMesh mesh = BuildCourse();
    const NavPath path = mesh.FindPath({-6.0f, 0.0f, 0.0f}, {0.0f, kObstacleHeight, 0.0f});

    // Asserted first because a path without corners, as an invalid one has, would make back()
    // undefined.
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    const core::Vec3 end = path.corners.back();
    EXPECT_NEAR(end.y, 0.0f, mesh.GetDesc().cellHeight + 0.02f);
    // The two margins bracket the end point: more than 0.3 m clear of the footprint, yet within 1
    // m of it.
    EXPECT_FALSE(test::OverFootprint(end, 0.3f));
    EXPECT_TRUE(test::OverFootprint(end, 1.0f)) << "the partial path should end beside the obstacle";
}

TEST(NavMesh, PathFromFarOffTheMeshIsInvalid)
{
    const NavMesh mesh = BuildCourse();
    // Neither end is snapped over a long distance: a goal tens of metres off the ground gives no
    // path at all, not a partial one towards the edge.
    const NavPath path = mesh.FindPath({-6.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f});
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMesh, SolidsLeaveNoWalkableGroundInside)
{
    // Each solid stands on the ground at the origin, taller than an agent, so a surface-only voxelisation would
    // leave an unreachable walkable island at ground level inside it (or, for round shapes, no obstacle at all).
    struct Row
    {
        const char* name;
        // A plain function pointer, which works because the lambdas in the table capture nothing.
        void (*add)(NavGeometry&);
        float halfWidth; // horizontal half size of the footprint along x
    };
    // The half width is a lower bound for where the ray at z = 0 is stopped. The turned box meets
    // that ray at 2 / cos(0.6), about 2.42 m out, and the lying capsule reaches 1 + 2.5 = 3.5 m.
    // The round shapes touch the ground only at their lowest points, so further out it is missing
    // headroom, not contact, that has to block the ground.
    const Row rows[] = {
        {"box",
         [](NavGeometry& g) {
             g.AddBox(core::Mat4(1.0f), {0.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 2.0f});
         },
         2.0f},
        {"turned box",
         [](NavGeometry& g)
         {
             const core::Mat4 turn = glm::mat4_cast(glm::angleAxis(0.6f, core::Vec3(0.0f, 1.0f, 0.0f)));
             g.AddBox(turn, {0.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 2.0f});
         },
         2.0f},
        {"sphere",
         [](NavGeometry& g) {
             g.AddSphere({0.0f, 2.0f, 0.0f}, 2.0f);
         },
         2.0f},
        {"standing capsule",
         [](NavGeometry& g) {
             g.AddCapsule({0.0f, 1.5f, 0.0f}, {0.0f, 3.5f, 0.0f}, 1.5f);
         },
         1.5f},
        {"lying capsule",
         [](NavGeometry& g) {
             g.AddCapsule({-1.0f, 2.5f, 0.0f}, {1.0f, 2.5f, 0.0f}, 2.5f);
         },
         3.5f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NavGeometry geometry;
        // The slab is centred 0.05 m down with a half height of 0.05 m, which puts its top, the
        // walkable ground, exactly at y = 0.
        geometry.AddBox(core::Mat4(1.0f), {0.0f, -0.05f, 0.0f}, {12.0f, 0.05f, 12.0f});
        row.add(geometry);
        Result<NavMesh> built = NavMesh::Build(geometry);
        ASSERT_TRUE(built.IsOk()) << built.GetError().message;
        const NavMesh& mesh = built.Value();

        // The query sits at ground level in the middle of the solid, so an island left inside
        // would be found here.
        EXPECT_FALSE(mesh.FindNearestPoint({0.0f, 0.0f, 0.0f}, 0.5f).has_value());
        const NavRaycastHit hit = mesh.Raycast({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f});
        ASSERT_TRUE(hit.hit);
        EXPECT_LT(hit.position.x, -row.halfWidth + 0.1f);
        const NavPath around = mesh.FindPath({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f});
        EXPECT_EQ(around.status, NavPathStatus::Complete);
        // The straight line is 16 m, so the extra half metre shows that the path really bends
        // round the solid.
        EXPECT_GT(around.Length(), 16.5f);
    }
}

TEST(NavMesh, APostThinnerThanACellStillStandsInTheWay)
{
    NavGeometry geometry;
    geometry.AddBox(core::Mat4(1.0f), {0.0f, -0.05f, 0.0f}, {8.0f, 0.05f, 8.0f});
    // A tenth of a cell wide, between the cell centres of the default 0.2 m grid.
    geometry.AddBox(core::Mat4(1.0f), {0.05f, 1.5f, 0.05f}, {0.01f, 1.5f, 0.01f});
    Result<NavMesh> built = NavMesh::Build(geometry);
    ASSERT_TRUE(built.IsOk()) << built.GetError().message;
    // The post itself is only 0.02 m wide. Finding nothing within 0.3 m shows that the agent's
    // clearance is kept round it as well.
    EXPECT_FALSE(built.Value().FindNearestPoint({0.05f, 0.0f, 0.05f}, 0.3f).has_value());
    const NavRaycastHit hit = built.Value().Raycast({-4.0f, 0.0f, 0.05f}, {4.0f, 0.0f, 0.05f});
    EXPECT_TRUE(hit.hit);
    EXPECT_LT(hit.position.x, -0.3f);
}

TEST(NavMesh, SurfacesOutsideTheWalkableHeightsAreLeftOut)
{
    // Ground at 0, a roof at 3 m on a block and a pit floor at -3 m beyond the ground's edge.
    NavGeometry geometry;
    // The pit floor spans x from 9 to 19 m while the ground ends at 8 m, so the pit is a surface
    // of its own and not covered by the ground.
    geometry.AddBox(core::Mat4(1.0f), {0.0f, -0.05f, 0.0f}, {8.0f, 0.05f, 8.0f});
    geometry.AddBox(core::Mat4(1.0f), {0.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 2.0f});
    geometry.AddBox(core::Mat4(1.0f), {14.0f, -3.05f, 0.0f}, {5.0f, 0.05f, 8.0f});
    const core::Vec3 ground(-6.0f, 0.0f, 0.0f);
    const core::Vec3 roof(0.0f, 3.0f, 0.0f);
    const core::Vec3 pit(14.0f, -3.0f, 0.0f);
    struct Row
    {
        const char* name;
        NavMeshDesc desc;
        bool roofAndPitWalkable;
    };
    // The second range holds the ground at 0 but neither the roof at 3 m nor the pit at -3 m. The
    // first uses the defaults and proves that both are walkable when no limit drops them.
    const Row rows[] = {
        {"every height", {}, true},
        {"from -1 m to 2 m", {.walkableMinY = -1.0f, .walkableMaxY = 2.0f}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Result<NavMesh> built = NavMesh::Build(geometry, row.desc);
        ASSERT_TRUE(built.IsOk()) << built.GetError().message;
        const NavMesh& mesh = built.Value();
        EXPECT_TRUE(mesh.FindNearestPoint(ground, 0.3f).has_value());
        EXPECT_EQ(mesh.FindNearestPoint(roof, 0.3f).has_value(), row.roofAndPitWalkable);
        EXPECT_EQ(mesh.FindNearestPoint(pit, 0.3f).has_value(), row.roofAndPitWalkable);
        // The block still stands in the way at ground level.
        EXPECT_FALSE(mesh.FindNearestPoint({0.0f, 0.0f, 0.0f}, 0.5f).has_value());
    }
    // The same geometry built above, so only the reversed limits can be the reason for the
    // refusal.
    const NavMeshDesc upsideDown{.walkableMinY = 2.0f, .walkableMaxY = -1.0f};
    const Result<NavMesh> refused = NavMesh::Build(geometry, upsideDown);
    ASSERT_FALSE(refused.IsOk());
    EXPECT_NE(refused.GetError().message.find("walkableMinY"), std::string::npos);
}

TEST(NavMesh, WithoutHeightDetailTheCornersGiveTheHeights)
{
    // Ground and a ramp up to a platform: plane surfaces that need no detail.
    NavGeometry geometry;
    geometry.AddBox(core::Mat4(1.0f), {0.0f, -0.05f, 0.0f}, {12.0f, 0.05f, 12.0f});
    const float pitch = std::atan2(1.0f, 6.0f);
    const core::Mat4 tilt = glm::rotate(core::Mat4(1.0f), pitch, core::Vec3(0.0f, 0.0f, 1.0f));
    // The box hangs 0.2 m below its local origin with a half height of 0.2 m, so its top face
    // passes through that origin, which is placed at (3, 0.5). Half the slope length to either
    // side makes the ramp rise from (0, 0) to (6, 1).
    geometry.AddBox(glm::translate(core::Mat4(1.0f), {3.0f, 0.5f, 0.0f}) * tilt, {0.0f, -0.2f, 0.0f},
                    {std::hypot(6.0f, 1.0f) * 0.5f, 0.2f, 2.0f});
    // Both settings have to give the same answers, since flat faces are already described by their
    // corners.
    for (const float detail : {0.0f, 6.0f})
    {
        SCOPED_TRACE(detail);
        Result<NavMesh> built = NavMesh::Build(geometry, {.detailSampleDistance = detail});
        ASSERT_TRUE(built.IsOk()) << built.GetError().message;
        const std::optional<core::Vec3> onRamp = built.Value().FindNearestPoint({3.0f, 1.0f, 0.0f}, 1.0f);
        ASSERT_TRUE(onRamp.has_value());
        // The tolerance of 0.25 m is half the ramp's height here, so a point on the ground below
        // at y = 0 would fail.
        EXPECT_NEAR(onRamp->y, 0.5f, 0.25f) << "halfway up the ramp";
        EXPECT_EQ(built.Value().FindPath({-8.0f, 0.0f, 0.0f}, {5.0f, 0.8f, 0.0f}).status, NavPathStatus::Complete);
    }
}

TEST(NavMesh, NearestPointFindsTheClosestSurface)
{
    const NavMesh mesh = BuildCourse();
    struct Row
    {
        const char* name;
        core::Vec3 query;
        float maxDistance;
        bool found;
        // Read only in rows that expect a point.
        float expectedY;
    };
    const Row rows[] = {
        {"above the ground", {8.0f, 1.0f, 8.0f}, 2.0f, true, 0.0f},
        {"above the obstacle", {0.0f, 3.0f, 0.0f}, 2.0f, true, kObstacleHeight},
        {"beyond the edge of the ground", {30.0f, 0.0f, 0.0f}, 2.0f, false, 0.0f},
        {"out of reach", {8.0f, 5.0f, 8.0f}, 2.0f, false, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::optional<core::Vec3> nearest = mesh.FindNearestPoint(row.query, row.maxDistance);
        ASSERT_EQ(nearest.has_value(), row.found);
        if (row.found)
        {
            // The queries that succeed hang straight above a surface, so the nearest point must
            // keep x and z and change only the height.
            EXPECT_NEAR(nearest->x, row.query.x, 0.01f);
            EXPECT_NEAR(nearest->z, row.query.z, 0.01f);
            EXPECT_NEAR(nearest->y, row.expectedY, mesh.GetDesc().cellHeight + 0.02f);
        }
    }
}

TEST(NavMesh, RaycastStopsAtTheWalkableEdge)
{
    const NavMesh mesh = BuildCourse();
    // The walkable area ends one agent radius before the obstacle's side, so the ray is expected
    // to stop there and not at the side itself.
    const float edge = kObstacleHalf + mesh.GetDesc().agentRadius;

    const NavRaycastHit blocked = mesh.Raycast({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f});
    ASSERT_TRUE(blocked.hit);
    EXPECT_NEAR(blocked.position.x, -edge, 0.2f);
    EXPECT_NEAR(blocked.distance, 6.0f - edge, 0.2f);
    // The normal points back towards the start of the ray, away from the obstacle.
    EXPECT_NEAR(blocked.normal.x, -1.0f, 0.05f);

    const NavRaycastHit clear = mesh.Raycast({-6.0f, 0.0f, -5.0f}, {6.0f, 0.0f, -5.0f});
    EXPECT_FALSE(clear.hit);
    // Without a hit the position is the ray's end and the distance its full length, here from -6
    // to 6 m.
    EXPECT_NEAR(clear.position.x, 6.0f, 1e-3f);
    EXPECT_NEAR(clear.distance, 12.0f, 1e-3f);
}

} // namespace
} // namespace sf::nav
