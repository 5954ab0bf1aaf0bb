// "The City 1" as the engine loads it: a background load whose progress moves over several frames, and the city's
// navigation mesh, built in the background, covering its street network.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation_system.h"
#include "scenes/city_layout.h"
#include "scenes/city_world.h"
#include "scenes/the_city_1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace sf::scenes
{
namespace
{

constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own engine, with the modules installed before the scene is registered, so no
// loaded scene or mesh carries over from one test to the next.
class TheCity1Load : public ::testing::Test
{
  protected:
    TheCity1Load()
    {
        modules::InstallEngineModules(engine);
        RegisterTheCity1(engine);
    }

    core::Engine engine;
};

TEST_F(TheCity1Load, BackgroundLoadProgressRisesOverSeveralFrames)
{
    core::AsyncOperation* load = engine.LoadSceneAsync(kTheCity1);
    ASSERT_NE(load, nullptr);
    // Holding activation back makes the load stop at 0.9, so the test can look at the finished
    // load before the scene takes over.
    load->SetAllowSceneActivation(false);
    // A set, so frames on which the progress stands still add nothing: 0.2, 0.2, 0.5 count as two
    // stages.
    std::set<float> below;
    float last = 0.0f;
    // The frame limit ends the loop if the load stalls; the check for 0.9 after it then fails
    // instead of the test hanging.
    for (int frame = 0; frame < 30 && load->GetProgress() < 0.9f; ++frame)
    {
        engine.RunFrame(kFrame);
        EXPECT_GE(load->GetProgress(), last) << "progress never goes back";
        last = load->GetProgress();
        if (last < 0.9f)
        {
            below.insert(last);
        }
    }
    EXPECT_GE(below.size(), 3U) << "the bar moves through the stages";
    EXPECT_FLOAT_EQ(load->GetProgress(), 0.9f);
    // Loaded but not yet allowed to activate, the city must not have become the active scene.
    EXPECT_NE(engine.GetActiveScene().GetName(), kTheCity1);

    load->SetAllowSceneActivation(true);
    // One frame after permission is enough for the switch; the lookups below then find objects in
    // the new scene.
    engine.RunFrame(kFrame);
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(engine.GetActiveScene().GetName(), kTheCity1);
    EXPECT_NE(engine.GetActiveScene().FindByPath("City/Buildings/Building0"), nullptr) << "every stage ran";
    EXPECT_NE(engine.GetActiveScene().FindByPath("Canvas/LoadingPanel"), nullptr);
}

// Loads the city and waits for its whole navigation mesh; null when it is missing.
const nav::NavMesh* LoadCityMesh(core::Engine& engine)
{
    // Loads the scene at once, without the staged progress of the test above. Both early returns
    // give null, which the callers assert against before using the mesh.
    if (!engine.LoadSceneNow(kTheCity1))
    {
        return nullptr;
    }
    auto* navigation = engine.GetSubsystem<nav::NavigationSystem>();
    if (navigation == nullptr)
    {
        return nullptr;
    }
    EXPECT_TRUE(navigation->IsBuilding()) << "the city opens at once; its mesh follows";
    // Waiting for the tiles is not the end of it: frames are run afterwards until the system stops
    // reporting a build, for at most 120 frames, or two seconds of game time.
    navigation->WaitUntilTilesBuilt();
    for (int frame = 0; frame < 120 && navigation->IsBuilding(); ++frame)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_FALSE(navigation->IsBuilding());
    return navigation->GetNavMesh();
}

TEST_F(TheCity1Load, NavigationMeshJoinsEveryStreetCrossing)
{
    const nav::NavMesh* mesh = LoadCityMesh(engine);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->GetTileCount(), 1);

    // Every crossing lies on the mesh; paths join the middle to crossings all over the city, over the bridges too.
    const CityLayout& layout = GetCityLayout();
    for (const RoadNode& node : layout.nodes)
    {
        EXPECT_TRUE(mesh->FindNearestPoint(node.position, 0.5f).has_value())
            << node.position.x << ", " << node.position.z;
    }
    const core::Vec3 middle = layout.nodes[static_cast<size_t>(CityLayout::NodeIndex(0, 0))].position;
    // Every 37th crossing is tried, which spreads the path searches over the layout without
    // running one for each node.
    for (size_t i = 0; i < layout.nodes.size(); i += 37)
    {
        const core::Vec3 crossing = layout.nodes[i].position;
        SCOPED_TRACE(std::to_string(crossing.x) + ", " + std::to_string(crossing.z));
        const nav::NavPath path = mesh->FindPath(middle, crossing);
        EXPECT_EQ(path.status, nav::NavPathStatus::Complete);
        ASSERT_FALSE(path.corners.empty());
        // The last corner is checked as well as the status, so the path must really end within
        // half a unit of the crossing.
        EXPECT_LT(glm::distance(path.corners.back(), crossing), 0.5f);
    }
    // Negating the vector flips both x and z, so the path runs between diagonally opposite corners
    // of the city and has to cross the river.
    const core::Vec3 eastBank(kCityHalfSize, 0.0f, kCityHalfSize);
    EXPECT_EQ(mesh->FindPath(-eastBank, eastBank).status, nav::NavPathStatus::Complete) << "corner to corner";
}

TEST_F(TheCity1Load, DroidsCrossTheRiverOnlyOnABridgeAndNeverWalkInsideABuildingOrOnItsRoof)
{
    const nav::NavMesh* mesh = LoadCityMesh(engine);
    ASSERT_NE(mesh, nullptr);
    const CityLayout& layout = GetCityLayout();
    // The crossings on the streets along the two quays.
    const float west = layout.river.westX - kRoadWidth * 0.5f;
    // `west` and `east` lie half a road's width outside the water, on the centre lines of the quay
    // streets, so a straight line between them spans the river.
    const float east = layout.river.eastX + kRoadWidth * 0.5f;
    const auto bridged = [&layout](int line)
    { return std::find(layout.bridges.begin(), layout.bridges.end(), line) != layout.bridges.end(); };
    const int withBridge = layout.bridges.front();
    // Searches upwards from the lowest street line for the first without a bridge. The loop relies
    // on the layout having such a street.
    int withoutBridge = -kStreetsPerSide;
    while (bridged(withoutBridge))
    {
        ++withoutBridge;
    }
    for (const int line : {withBridge, withoutBridge})
    {
        // Street lines are numbered from the middle of the city, so a line's number times the
        // block pitch is its z.
        const float z = static_cast<float>(line) * kBlockPitch;
        SCOPED_TRACE("street at z = " + std::to_string(z));
        const nav::NavPath path = mesh->FindPath({west, 0.0f, z}, {east, 0.0f, z});
        ASSERT_EQ(path.status, nav::NavPathStatus::Complete);
        for (size_t i = 1; i < path.corners.size(); ++i)
        {
            const core::Vec3 from = path.corners[i - 1];
            const core::Vec3 to = path.corners[i];
            // Checks points less than one unit apart along each leg: a leg of 7.4 gets 8 steps of
            // 0.925. The added 1 also keeps the division below from being by zero when two corners
            // coincide.
            const int steps = static_cast<int>(glm::distance(from, to)) + 1;
            for (int step = 0; step <= steps; ++step)
            {
                const core::Vec3 point = glm::mix(from, to, static_cast<float>(step) / static_cast<float>(steps));
                ASSERT_FALSE(layout.IsInWater(point)) << "walks into the river at " << point.x << ", " << point.z;
            }
        }
        if (line == withBridge)
        {
            // Two units of slack allow for small bends; a detour by another street would be far
            // longer.
            EXPECT_LT(path.Length(), east - west + 2.0f) << "straight over the deck";
        }
        else
        {
            EXPECT_GT(path.Length(), east - west + kBlockPitch) << "round by a bridge at least a block away";
        }
    }
    for (size_t i = 0; i < layout.buildings.size(); ++i)
    {
        const CityBox& box = layout.buildings[i].box;
        SCOPED_TRACE("building " + std::to_string(i));
        // A point found near the centre is no failure by itself, since it may lie outside the
        // walls. It fails only if it is inside a building.
        const std::optional<core::Vec3> floor = mesh->FindNearestPoint(box.centre, 1.0f);
        EXPECT_FALSE(floor.has_value() && layout.IsInsideBuilding(*floor));
        // The probe is lifted by the building's full height, and there no mesh at all may be
        // within 2 units.
        EXPECT_FALSE(mesh->FindNearestPoint(box.centre + core::Vec3(0.0f, box.size.y, 0.0f), 2.0f).has_value())
            << "on the roof";
    }
}

} // namespace
} // namespace sf::scenes
