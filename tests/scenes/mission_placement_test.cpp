// The mission laid out round each of the five start positions: every post stands where its kind can stand in the
// city there (the river, the parks and the buildings differ from start to start), and nothing stands in another's way.

#include "level/env.h"
#include "scenes/city_layout.h"
#include "scenes/city_world.h"
#include "scenes/mission_placement.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// Every start's site, as the scene builds it.
std::vector<MissionSite> Sites()
{
    std::vector<MissionSite> sites;
    for (const Vec3& start : level::CityStartPositions())
    {
        sites.push_back(MissionSiteAt(start));
    }
    return sites;
}

// Measures on the ground plane only: y is dropped from both points, so posts set at different
// heights still compare by how far apart they stand on the map.
float Across(const Vec3& a, const Vec3& b)
{
    return glm::distance(core::Vec2(a.x, a.z), core::Vec2(b.x, b.z));
}

std::string At(const Vec3& point)
{
    return std::to_string(point.x) + ", " + std::to_string(point.z);
}

// The ground an enemy covers, from its tail to its nose and, for a driver, to the end of the street it drives.
std::vector<Vec3> Covered(const EnemyPost& post)
{
    // Yaw turns the +Z axis, so a post with a yaw of 0 faces +Z. The turned vector keeps its
    // length of 1, which lets `along` below count directly in world units.
    const Vec3 heading = core::Rotate(core::Euler(0.0f, post.yawDeg, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    std::vector<Vec3> points;
    // Samples lie one unit apart, starting 2.6 behind the post. A standing enemy gives six points,
    // at -2.6, -1.6, -0.6, 0.4, 1.4 and 2.4; a driver's run is longer by kEnemyDriveDistance.
    for (float along = -2.6f; along <= (post.drives ? kEnemyDriveDistance : 0.0f) + 2.6f; along += 1.0f)
    {
        points.push_back(post.position + heading * along);
    }
    return points;
}

// Both conditions are needed: the point must belong to a road, and the layout must also report no
// placement fault there. Height is set to 0 first, so the answer depends on x and z alone.
bool OnClearRoad(const Vec3& point)
{
    const Vec3 foot(point.x, 0.0f, point.z);
    return GetCityLayout().IsOnRoad(foot) && GetCityLayout().CheckPlacement(foot) == PlacementFault::None;
}

TEST(MissionPlacement, AtEveryStartEveryPostStandsWhereItsKindCan)
{
    const CityLayout& city = GetCityLayout();
    for (const MissionSite& site : Sites())
    {
        SCOPED_TRACE("start " + At(site.start));
        // The counts are asserted rather than expected, because the loops below would pass without
        // checking anything on an empty list.
        ASSERT_EQ(site.enemies.size(), 12U);
        ASSERT_EQ(site.shooters.size(), static_cast<size_t>(kShooterCount));
        ASSERT_EQ(site.spawns.size(), 2U);
        for (const EnemyPost& enemy : site.enemies)
        {
            for (const Vec3& point : Covered(enemy))
            {
                EXPECT_TRUE(OnClearRoad(point)) << "an enemy from " << At(enemy.position) << " reaches " << At(point);
            }
            EXPECT_LT(Across(enemy.position, site.start), 200.0f) << "the enemy is laid out round its start";
        }
        for (const SpawnPost& spawn : site.spawns)
        {
            EXPECT_TRUE(OnClearRoad(spawn.position)) << At(spawn.position);
            // The radius is used as half the side of a square, and its four corners are tested
            // besides the centre. The corners need only be free of placement faults; the centre
            // must be on a road too.
            const auto half = static_cast<float>(spawn.radius);
            for (const Vec3 corner :
                 {Vec3(-half, 0.0f, -half), Vec3(half, 0.0f, half), Vec3(-half, 0.0f, half), Vec3(half, 0.0f, -half)})
            {
                EXPECT_EQ(city.CheckPlacement(spawn.position + corner), PlacementFault::None)
                    << "a raider would drop off the ground at " << At(spawn.position + corner);
            }
        }
        for (const ShooterPost& shooter : site.shooters)
        {
            // Shooters follow the opposite rule to enemies: off the road, yet still free of
            // placement faults, with 1.2 units of margin to the walls.
            const Vec3 foot(shooter.position.x, 0.0f, shooter.position.z);
            EXPECT_FALSE(city.IsOnRoad(foot)) << "a shooter stands on the pavement: " << At(foot);
            EXPECT_EQ(city.CheckPlacement(foot), PlacementFault::None) << At(foot);
            EXPECT_FALSE(city.IsInsideBuilding(foot, 1.2f)) << "the turret reaches into a wall at " << At(foot);
        }
    }
}

TEST(MissionPlacement, AtEveryStartNothingStandsInAnothersWay)
{
    for (const MissionSite& site : Sites())
    {
        SCOPED_TRACE("start " + At(site.start));
        std::vector<Vec3> droids;
        for (const dev::DroidPost& droid : site.droids)
        {
            droids.push_back(droid.position);
        }
        for (size_t i = 0; i < site.enemies.size(); ++i)
        {
            // The whole run counts as occupied from beginning to end, so two drivers may not share
            // ground even if they would pass it at different times.
            const std::vector<Vec3> path = Covered(site.enemies[i]);
            for (const Vec3& point : path)
            {
                for (const Vec3& droid : droids)
                {
                    EXPECT_GE(Across(point, droid), 5.0f) << "enemy " << i << " runs into the droid at " << At(droid);
                }
                // Starting at i + 1 compares each pair of enemies once and keeps an enemy from
                // being measured against itself.
                for (size_t j = i + 1; j < site.enemies.size(); ++j)
                {
                    for (const Vec3& other : Covered(site.enemies[j]))
                    {
                        ASSERT_GE(Across(point, other), 5.0f) << "enemies " << i << " and " << j << " meet";
                    }
                }
            }
            for (const SpawnPost& spawn : site.spawns)
            {
                for (const Vec3& point : path)
                {
                    // The factor sits just above the square root of 2, so the circle takes in the
                    // corners of the drop square: with a radius of 5 a corner is 7.07 away and the
                    // path must keep more than 7.1.
                    EXPECT_GT(Across(point, spawn.position), static_cast<float>(spawn.radius) * 1.42f)
                        << "raiders would drop onto enemy " << i;
                }
            }
        }
        EXPECT_GE(Across(site.shooters[0].position, site.shooters[1].position), 20.0f);
    }
}

} // namespace
} // namespace sf::scenes
