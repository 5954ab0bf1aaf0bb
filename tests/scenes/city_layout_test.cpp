// The plan of the city: its road graph holds together, the same seed gives the same city, and the placement check
// tells a street from a building, the river, the sky and the world beyond the edge.

#include "level/env.h"
#include "scenes/city_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// The city is generated on the first call and kept for the whole run, so the tests here share one
// read-only plan instead of each building its own. No seed is passed, so this is the default city.
const CityLayout& Layout()
{
    static const CityLayout layout = CityLayout::Generate();
    return layout;
}

// Two checks work together: first each link must have a link back, then a walk from node 0 must
// reach all nodes. NearestNode is tried on the same graph at the end.
TEST(CityLayout, EveryRoadNodeReachesEveryOther)
{
    const CityLayout& layout = Layout();
    // 19 * 19 = 361 crossings. The check is fatal because the rest of the test indexes arrays of
    // this size.
    ASSERT_EQ(layout.nodes.size(), 361U) << "nineteen streets each way";
    // Links run both ways, so a walk from one node that reaches every node joins each pair.
    for (size_t a = 0; a < layout.nodes.size(); ++a)
    {
        for (const int b : layout.nodes[a].links)
        {
            // Without the link back, the walk below would only prove that node 0 reaches the
            // others, not that they can reach it or one another.
            const std::vector<int>& back = layout.nodes[static_cast<size_t>(b)].links;
            EXPECT_NE(std::find(back.begin(), back.end(), static_cast<int>(a)), back.end()) << a << " -> " << b;
        }
    }
    std::vector<bool> seen(layout.nodes.size(), false);
    std::queue<int> open;
    open.push(0);
    // A node is marked when it is pushed, not when it is popped, so it enters the queue once even
    // if several neighbours lead to it, and the walk ends in spite of loops in the graph.
    seen[0] = true;
    while (!open.empty())
    {
        const int node = open.front();
        open.pop();
        for (const int next : layout.nodes[static_cast<size_t>(node)].links)
        {
            if (!seen[static_cast<size_t>(next)])
            {
                seen[static_cast<size_t>(next)] = true;
                open.push(next);
            }
        }
    }
    // std::count returns a signed number, hence the cast of the size to a signed type.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(layout.nodes.size()));
    // The nodes stand at the crossings, so the answer (0, 1) rather than (0, 0) means that 30 m
    // along Z is already past half a block.
    EXPECT_EQ(layout.NearestNode(Vec3(kLaneOffset, 0.0f, 30.0f)), CityLayout::NodeIndex(0, 1));
    // A point 20 m outside the west edge must still give a valid node, the one on the edge street,
    // and not an index out of range.
    EXPECT_EQ(layout.NearestNode(Vec3(-kCityHalfSize - 20.0f, 0.0f, -1.0f)),
              CityLayout::NodeIndex(-kStreetsPerSide, 0));
    EXPECT_FALSE(layout.bridges.empty()) << "the east bank is reached over bridges";
}

TEST(CityLayout, EveryLaneRunsOnTheRoadOnItsSideOfTheStreet)
{
    const CityLayout& layout = Layout();
    int lanes = 0;
    for (size_t a = 0; a < layout.nodes.size(); ++a)
    {
        for (const int b : layout.nodes[a].links)
        {
            // Links are stored in both directions, so each piece of street is walked twice here,
            // once for the lane of each heading.
            const RoadLane lane = layout.Lane(static_cast<int>(a), b);
            const Vec3 direction = glm::normalize(lane.end - lane.start);
            // An eighth is exact in binary, so t reaches 1.0 without rounding and the nine points
            // include both ends of the lane. A step of 0.1 could miss the end.
            for (float t = 0.0f; t <= 1.0f; t += 0.125f)
            {
                const Vec3 at = glm::mix(lane.start, lane.end, t);
                ASSERT_TRUE(layout.IsOnRoad(at)) << a << " -> " << b << " at " << t;
                ASSERT_FALSE(layout.IsInWater(at)) << a << " -> " << b << " at " << t;
                ASSERT_FALSE(layout.IsInsideBuilding(at, 1.0f)) << a << " -> " << b << " at " << t;
            }
            // Keep right: the lane lies to the right of the centre line, as seen along its heading.
            const Vec3 fromCentre = lane.start - layout.nodes[a].position;
            // The right of a heading (x, z) is (z, -x): driving along +Z, the right is +X. The dot
            // product drops any distance along the heading, so a lane may start some way past its
            // node and still pass.
            EXPECT_NEAR(glm::dot(fromCentre, Vec3(direction.z, 0.0f, -direction.x)), kLaneOffset, 1e-3f);
            ++lanes;
        }
    }
    // A full grid has 2 * 19 * 18 = 684 pieces of street between neighbours, or 1368 lanes
    // counting both directions. The limit leaves room for at most 67 missing ones, such as streets
    // that stop at the river.
    EXPECT_GT(lanes, 1300);
}

TEST(CityLayout, TheSameSeedGivesTheSameCity)
{
    // This is a fresh plan, not the shared one, and its seed is named. Equal hashes therefore also
    // show that Generate without an argument uses kCitySeed.
    const CityLayout again = CityLayout::Generate(kCitySeed);
    EXPECT_EQ(again.Hash(), Layout().Hash());
    // The sizes must match before the loop uses one index for both lists. The boxes are then
    // compared exactly, without a tolerance, since a repeatable plan has no rounding differences.
    ASSERT_EQ(again.buildings.size(), Layout().buildings.size());
    for (size_t i = 0; i < again.buildings.size(); ++i)
    {
        EXPECT_EQ(again.buildings[i].box.centre, Layout().buildings[i].box.centre);
        EXPECT_EQ(again.buildings[i].box.size, Layout().buildings[i].box.size);
    }
    EXPECT_NE(CityLayout::Generate(kCitySeed + 1).Hash(), Layout().Hash()) << "the hash sees the plan";
    // A city worth a square kilometre: buildings of many heights, parks, parked cars and lamps.
    EXPECT_GT(Layout().buildings.size(), 700U);
    EXPECT_GE(Layout().parks.size(), 10U);
    EXPECT_FALSE(Layout().ramps.empty());
    EXPECT_GT(Layout().parkedCars.size(), 200U);
}

TEST(CityLayout, NothingSolidStandsOnAStreetOrInTheRiver)
{
    const CityLayout& layout = Layout();
    for (const CityBuilding& b : layout.buildings)
    {
        // Offsets as fractions of the box: the four corners of the footprint and its middle. The
        // middle is there for a building wide enough to straddle a street with all its corners
        // clear of it.
        for (const Vec3 corner : {Vec3(-0.5f, 0.0f, -0.5f), Vec3(0.5f, 0.0f, -0.5f), Vec3(-0.5f, 0.0f, 0.5f),
                                  Vec3(0.5f, 0.0f, 0.5f), Vec3(0.0f)})
        {
            const Vec3 at = b.box.centre + corner * b.box.size;
            ASSERT_FALSE(layout.IsOnRoad(at)) << at.x << ", " << at.z;
            ASSERT_FALSE(layout.IsInWater(at)) << at.x << ", " << at.z;
        }
    }
    for (const Vec3& tree : layout.trees)
    {
        ASSERT_FALSE(layout.IsOnRoad(tree) || layout.IsInWater(tree) || layout.IsInsideBuilding(tree, 0.5f))
            << tree.x << ", " << tree.z;
    }
    for (const CityLamp& lamp : layout.lamps)
    {
        ASSERT_FALSE(layout.IsOnRoad(lamp.foot) || layout.IsInsideBuilding(lamp.foot, 0.3f))
            << lamp.foot.x << ", " << lamp.foot.z;
    }
    for (const CityParkedCar& car : layout.parkedCars)
    {
        ASSERT_TRUE(layout.IsOnRoad(car.position)) << car.position.x << ", " << car.position.z;
        // Clear of the lanes: a passing car keeps a metre from a parked one.
        const float fromLine = std::fabs(car.position.z - std::round(car.position.z / kBlockPitch) * kBlockPitch);
        // The distance is taken along Z only, from the nearest centre line of a street that runs
        // along X. Less the lane's own offset, it must exceed 2 * 0.95 + 0.9 = 2.8 m.
        EXPECT_GT(fromLine - kLaneOffset, 2.0f * 0.95f + 0.9f);
    }
}

TEST(CityLayout, PlacementCheckTellsWhereAPointStands)
{
    const CityLayout& layout = Layout();
    const CityBuilding& tower = layout.buildings.front();
    const CityRiver& river = layout.river;
    const float riverMiddle = (river.westX + river.eastX) * 0.5f;
    // A bridge is stored as the number of its street line, so the block pitch turns it into a Z
    // position.
    const float bridge = static_cast<float>(layout.bridges.front()) * kBlockPitch;
    // The row for a street without a bridge needs the line after the first bridge to have none. A
    // plan with bridges on neighbouring lines would break that row, not the placement check.
    const float unbridged = bridge + kBlockPitch;
    const CityPark& park = layout.parks.front();
    struct Case
    {
        const char* name;
        Vec3 point;
        PlacementFault fault;
    };
    // Height counts as much as place: over the middle of the river, on the same bridge, a point at
    // the deck's height is good and one at height 0 is not on the ground.
    const Case cases[] = {
        {"the middle crossing", Vec3(0.0f, 0.05f, 0.0f), PlacementFault::None},
        {"a lane between crossings", Vec3(kLaneOffset, 0.0f, 30.0f), PlacementFault::None},
        {"a pavement", Vec3(kRoadWidth * 0.5f + 0.4f, kKerbHeight, 20.0f), PlacementFault::None},
        {"a park's lawn", park.centre + Vec3(3.0f, 0.0f, 3.0f), PlacementFault::None},
        {"the level middle of a bridge", Vec3(riverMiddle, river.bridgeRise, bridge), PlacementFault::None},
        {"halfway up a bridge's ramp", Vec3(river.westX + river.bridgeRamp * 0.5f, river.bridgeRise * 0.5f, bridge),
         PlacementFault::None},
        {"under a bridge's deck", Vec3(riverMiddle, 0.0f, bridge), PlacementFault::NotOnGround},
        {"inside a building", tower.box.centre + Vec3(0.0f, 2.0f, 0.0f), PlacementFault::InsideBuilding},
        {"the river", Vec3(riverMiddle, river.waterY, 20.0f), PlacementFault::InWater},
        {"the river under a street that has no bridge", Vec3(riverMiddle, 0.0f, unbridged), PlacementFault::InWater},
        {"beyond the edge street", Vec3(kCityHalfSize + 40.0f, 0.0f, 0.0f), PlacementFault::OutsideCity},
        {"in the air over a street", Vec3(0.0f, 12.0f, 30.0f), PlacementFault::NotOnGround},
        {"under a pavement", Vec3(kRoadWidth * 0.5f + 0.4f, -2.0f, 20.0f), PlacementFault::NotOnGround},
    };
    std::vector<Vec3> points;
    std::vector<PlacementFault> expectedBad;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(layout.CheckPlacement(row.point), row.fault);
        points.push_back(row.point);
        if (row.fault != PlacementFault::None)
        {
            // Filled in the order of the rows, so that it lines up with the helper's list: of the
            // thirteen rows, seven are bad.
            expectedBad.push_back(row.fault);
        }
    }
    // The helper for whole lists of placements reports just the bad ones, in order, with their faults.
    const auto bad = FindBadPlacements(layout, points);
    // Fatal, because the loop below uses the index of one list in the other.
    ASSERT_EQ(bad.size(), expectedBad.size());
    for (size_t i = 0; i < bad.size(); ++i)
    {
        EXPECT_EQ(bad[i].second, expectedBad[i]) << i;
    }
}

TEST(CityLayout, BridgesRiseFromTheQuaysToALevelMiddle)
{
    const CityLayout& layout = Layout();
    const CityRiver& river = layout.river;
    // With a flat deck the slope and mirror checks below would pass without proving anything.
    ASSERT_GT(river.bridgeRise, 1.0f);
    for (const int line : layout.bridges)
    {
        SCOPED_TRACE(line);
        const float z = static_cast<float>(line) * kBlockPitch;
        // Ground height on the bridge at x, moved sideways from its centre line by `side` metres
        // along Z. The result has to be unwrapped with * before it is used as a number.
        const auto height = [&](float x, float side = 0.0f) { return layout.GroundHeight(Vec3(x, 0.0f, z + side)); };
        EXPECT_EQ(height(river.westX - 1.0f), 0.0f) << "the road before the west quay";
        EXPECT_EQ(height(river.eastX + 1.0f), 0.0f) << "the road after the east quay";
        // Starts at the height of the quay, so the first step onto the ramp is held to the same
        // limit as the later ones: 0.1 m of climb for each half metre.
        float last = 0.0f;
        for (float x = river.westX + 0.5f; x < river.eastX; x += 0.5f)
        {
            const float h = *height(x);
            EXPECT_TRUE(layout.IsOnRoad(Vec3(x, h, z)));
            EXPECT_FALSE(layout.IsInWater(Vec3(x, h, z)));
            // Gentle enough for every road vehicle: no step and no slope steeper than one in five.
            EXPECT_LE(std::fabs(h - last), 0.5f * 0.2f + 1e-4f) << x;
            // Mirroring about the middle of the river takes x to westX + eastX - x, so half a
            // metre from the west quay is compared with half a metre from the east one.
            EXPECT_NEAR(h, *height(river.westX + river.eastX - x), 1e-4f) << "the two ramps mirror each other";
            EXPECT_NEAR(*height(x, kLaneOffset), h, 1e-4f) << "the deck is level across";
            last = h;
        }
        EXPECT_FLOAT_EQ(*height((river.westX + river.eastX) * 0.5f), river.bridgeRise);
        // A whole road width from the centre line is well past the deck's edge, which is half a
        // width away. There the ground height is that of the water's surface.
        EXPECT_EQ(height((river.westX + river.eastX) * 0.5f, kRoadWidth), river.waterY) << "beside the deck: water";
    }
}

TEST(CityLayout, TheFiveStartPositionsStandOnTheRoadOfTheCity)
{
    const auto& starts = level::CityStartPositions();
    // This covers the height of each start as well, which the road and building checks below do
    // not name.
    EXPECT_TRUE(FindBadPlacements(Layout(), starts).empty());
    for (const Vec3& start : starts)
    {
        EXPECT_TRUE(Layout().IsOnRoad(start)) << start.x << ", " << start.z;
        EXPECT_FALSE(Layout().IsInsideBuilding(start, 3.0f)) << "room for a car: " << start.x << ", " << start.z;
    }
    const bool eastBank =
        std::any_of(starts.begin(), starts.end(), [&](const Vec3& p) { return p.x > Layout().river.eastX; });
    EXPECT_TRUE(eastBank) << "one level in five opens across the river";
}

} // namespace
} // namespace sf::scenes
