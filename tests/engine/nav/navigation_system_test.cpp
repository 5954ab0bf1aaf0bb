/*
 * Drives the navigation system through whole engine frames and checks how agents, mesh builds and
 * the tile cache behave together. The fixture builds the obstacle course at once with Build, and
 * its tests then give agents destinations and step the engine until they arrive. The background
 * tests use StartBuild instead, where tiles are made by a worker but join the mesh only inside
 * RunFrame; they call WaitUntilTilesBuilt first so that the results don't depend on the worker's
 * speed. LogCapture objects are created just before the calls whose messages they count.
 */
#include "engine/core/engine.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/obstacle_course.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace sf::nav
{
namespace
{

constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a fresh engine with only the navigation module and the obstacle course already
// built. The engine owns the system and the objects, so the references handed out here are good
// only while it lives.
class NavigationSystemTest : public ::testing::Test
{
  protected:
    NavigationSystemTest() : system(modules::InstallOnly<NavigationSystem>(engine, modules::Module::Navigation))
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and can't be
        // used in a constructor.
        EXPECT_TRUE(system.Build(test::ObstacleCourse()).IsOk());
    }

    NavMeshAgent& CreateAgent(const core::Vec3& position)
    {
        core::GameObject& object = engine.CreateObject("Droid");
        // Placed before the component is added, because the agent joins the mesh where its object
        // stands at that moment.
        object.GetTransform().SetPosition(position);
        return *object.AddComponent<NavMeshAgent>();
    }

    // Runs frames until the agent has no path (or `seconds` pass); returns the frames run.
    int RunUntilArrived(NavMeshAgent& agent, float seconds)
    {
        int frames = 0;
        // A new destination is pending before it becomes a path, so testing HasPath alone would
        // end the loop before the first frame. The time limit keeps an agent that never arrives
        // from hanging the test; 10 s allows about 600 frames.
        while ((agent.HasPath() || agent.IsPathPending()) && frames < static_cast<int>(seconds / kFrame))
        {
            engine.RunFrame(kFrame);
            ++frames;
            EXPECT_FALSE(test::OverFootprint(agent.GetTransform().GetPosition(), 0.25f)) << "frame " << frames;
        }
        return frames;
    }

    // Must stay declared before the system: members are initialised in this order, and the
    // system's reference comes from installing the module in this engine.
    core::Engine engine;
    NavigationSystem& system;
};

TEST_F(NavigationSystemTest, AgentWalksItsObjectAroundTheObstacle)
{
    NavMeshAgent& agent = CreateAgent({-6.0f, 0.0f, 0.5f});
    agent.SetBaseOffset(1.0f);
    EXPECT_EQ(agent.GetGameObject().GetComponent<NavMeshAgent>(), &agent);
    ASSERT_EQ(system.GetAgentCount(), 1);
    EXPECT_TRUE(agent.IsOnNavMesh()) << "joined the mesh where the object stood";
    const core::Vec3 goal(6.0f, 0.0f, -0.5f);
    ASSERT_TRUE(agent.SetDestination(goal));
    // Setting a destination only asks for a path; the frames that follow find it.
    EXPECT_TRUE(agent.IsPathPending());
    RunUntilArrived(agent, 10.0f);

    // RunUntilArrived also returns when time runs out, so arrival is asserted here.
    ASSERT_FALSE(agent.HasPath());
    const core::Transform& transform = agent.GetTransform();
    EXPECT_NEAR(test::FlatDistance(transform.GetPosition(), goal), 0.0f, 0.02f);
    EXPECT_NEAR(transform.GetPosition().y, 1.0f, 0.15f) << "the object rides at its base offset above the mesh";
    // The last stretch runs from the obstacle's corner towards the goal: the object faces +x.
    const core::Vec3 forward = transform.GetRotation() * core::Vec3(0.0f, 0.0f, 1.0f);
    // Local +z is forward. An x part above 0.7 means the heading is within about 45 degrees of +x.
    EXPECT_GT(forward.x, 0.7f);
}

TEST_F(NavigationSystemTest, TimeScaleZeroFreezesAgents)
{
    NavMeshAgent& agent = CreateAgent({-8.0f, 0.0f, -6.0f});
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, -6.0f}));
    for (int i = 0; i < 30; ++i)
    {
        engine.RunFrame(kFrame);
    }
    // Half a second of frames has to move the agent more than 0.5 m first, or the freeze below
    // would prove nothing.
    const core::Vec3 before = agent.GetTransform().GetPosition();
    EXPECT_GT(before.x, -7.5f);

    engine.SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i)
    {
        engine.RunFrame(kFrame);
    }
    // Compared exactly: at time scale zero not even a small drift is allowed.
    EXPECT_EQ(agent.GetTransform().GetPosition(), before);

    engine.SetTimeScale(1.0f);
    engine.RunFrame(kFrame);
    EXPECT_GT(agent.GetTransform().GetPosition().x, before.x);
}

TEST_F(NavigationSystemTest, AgentKeepsItsGoalThroughRebuildsAndTeleports)
{
    NavMeshAgent& agent = CreateAgent({-8.0f, 0.0f, -6.0f});
    const core::Vec3 goal(8.0f, 0.0f, -6.0f);
    ASSERT_TRUE(agent.SetDestination(goal));
    for (int i = 0; i < 30; ++i)
    {
        engine.RunFrame(kFrame);
    }

    // Replaces the mesh while the agent is half a second into its walk, so a path found on the old
    // mesh can't simply be kept.
    ASSERT_TRUE(system.Build(test::ObstacleCourse()).IsOk());
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(agent.IsPathPending()) << "the destination is asked for again on the new mesh";

    // A script moves the object: the agent carries on from there.
    agent.GetTransform().SetPosition({-8.0f, 0.0f, 6.0f});
    engine.RunFrame(kFrame);
    EXPECT_NEAR(agent.GetTransform().GetPosition().z, 6.0f, 0.1f);
    RunUntilArrived(agent, 15.0f);
    EXPECT_NEAR(test::FlatDistance(agent.GetTransform().GetPosition(), goal), 0.0f, 0.02f);
}

TEST_F(NavigationSystemTest, AgentsMeetingOrCrossingStepRoundEachOther)
{
    // With no room kept they walk through each other; with it they never overlap (come closer than the sum of their
    // radii, less a centimetre of the crowd's push-out) and pass close by rather than far round.
    struct Row
    {
        const char* name;
        float radius;
        core::Vec3 firstStart;
        core::Vec3 firstGoal;
        core::Vec3 secondStart;
        core::Vec3 secondGoal;
        // For two radii of 0.5 m the limit is 0.5 + 0.5 - 0.01 = 0.99 m between centres. The upper
        // limit catches agents that avoid each other by a needlessly wide detour.
        float minApart;
        float maxApart;
    };
    const core::Vec3 west(-6.0f, 0.0f, -6.0f);
    const core::Vec3 east(6.0f, 0.0f, -6.0f);
    // Both come to (-4, -6) at about the same time.
    const core::Vec3 crossFrom(-10.0f, 0.0f, -6.0f);
    const core::Vec3 crossTo(2.0f, 0.0f, -6.0f);
    // The southern agent has 5 m to the crossing point and the western one 6 m, close enough for
    // them to get in each other's way.
    const core::Vec3 crossSouth(-4.0f, 0.0f, -11.0f);
    const core::Vec3 crossNorth(-4.0f, 0.0f, -1.0f);
    const Row rows[] = {
        {"head-on, no room kept", 0.0f, west, east, east, west, 0.0f, 0.1f},
        {"head-on, half a metre each", 0.5f, west, east, east, west, 0.99f, 2.0f},
        {"crossing, half a metre each", 0.5f, crossFrom, crossTo, crossSouth, crossNorth, 0.99f, 3.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NavMeshAgent& first = CreateAgent(row.firstStart);
        NavMeshAgent& second = CreateAgent(row.secondStart);
        first.SetRadius(row.radius);
        second.SetRadius(row.radius);
        ASSERT_TRUE(first.SetDestination(row.firstGoal));
        ASSERT_TRUE(second.SetDestination(row.secondGoal));
        // Starts far above any real distance, so the first frame's value replaces it; if no frame
        // ran, the upper limit below would fail.
        float closest = 1e9f;
        for (int frame = 0; frame < 900 && (first.HasPath() || second.HasPath() || first.IsPathPending()); ++frame)
        {
            engine.RunFrame(kFrame);
            closest = std::min(
                closest, test::FlatDistance(first.GetTransform().GetPosition(), second.GetTransform().GetPosition()));
        }
        EXPECT_GE(closest, row.minApart);
        EXPECT_LE(closest, row.maxApart);
        EXPECT_LT(test::FlatDistance(first.GetTransform().GetPosition(), row.firstGoal), 0.05f) << "both arrive";
        EXPECT_LT(test::FlatDistance(second.GetTransform().GetPosition(), row.secondGoal), 0.05f);
        // Both objects are destroyed and a frame is run before the next row, so that no earlier
        // agent stands in the way of the next pair.
        engine.Destroy(first.GetGameObject());
        engine.Destroy(second.GetGameObject());
        engine.RunFrame(kFrame);
    }
}

TEST_F(NavigationSystemTest, FailedBuildKeepsTheMeshAndSaysWhy)
{
    // Kept to compare addresses: a refused build must leave the very same mesh in place, not an
    // equal or empty one.
    const NavMesh* before = system.GetNavMesh();
    sf::test::LogCapture log;
    const Status status = system.Build(NavGeometry{});
    ASSERT_FALSE(status.IsOk());
    EXPECT_EQ(log.Count("nav.build-failed"), 1);
    EXPECT_EQ(system.GetNavMesh(), before);
    ASSERT_NE(system.GetNavMesh(), nullptr);

    // Takes the mesh away while the system stays installed, so the refusal below comes from the
    // missing mesh and not from a missing module.
    system.Clear();
    NavMeshAgent& agent = CreateAgent({0.0f, 0.0f, -6.0f});
    EXPECT_FALSE(agent.SetDestination({5.0f, 0.0f, -6.0f})) << "no mesh, no path";
    EXPECT_FALSE(agent.IsOnNavMesh());
}

// A 100 m square of ground: four tiles of 25.6 m a side each way, built middle first.
NavGeometry Square()
{
    NavGeometry geometry;
    geometry.AddBox(core::Mat4(1.0f), {0.0f, -0.05f, 0.0f}, {50.0f, 0.05f, 50.0f});
    return geometry;
}

TEST(NavigationBackgroundBuild, PathsWaitForTheirTilesWhileFramesGoOn)
{
    // Building on scene activation is switched off below, so the only mesh is the one StartBuild
    // is asked for.
    core::Engine engine;
    // One tile a frame, so the test sees the mesh grow.
    modules::InstallEngineModules(engine, {.leftOut = modules::ModuleSet::AllExcept({modules::Module::Navigation}),
                                           .physics = {},
                                           .navigation = {.mesh = {},
                                                          .crowd = {},
                                                          .buildOnSceneActivated = false,
                                                          .layerMask = 0xFFFFFFFFu,
                                                          .maxTilesPerFrame = 1,
                                                          .cacheFolder = {}}});
    NavigationSystem& system = *engine.GetSubsystem<NavigationSystem>();
    ASSERT_TRUE(system.StartBuild(Square()).IsOk());
    ASSERT_TRUE(system.IsBuilding());
    // Tiles join the mesh only in frames, so until the first frame it is empty whatever the worker has done.
    ASSERT_NE(system.GetNavMesh(), nullptr);
    EXPECT_EQ(system.GetNavMesh()->GetTileCount(), 0);

    auto makeAgent = [&engine](const char* name)
    {
        core::GameObject& object = engine.CreateObject(name);
        // Both agents start at the same point, so only their goals can explain why one gets its
        // path earlier than the other.
        object.GetTransform().SetPosition({-12.0f, 0.0f, -12.0f});
        return object.AddComponent<NavMeshAgent>();
    };
    NavMeshAgent& near = *makeAgent("Near");
    NavMeshAgent& far = *makeAgent("Far");
    const core::Vec3 nearGoal(-4.0f, 0.0f, -4.0f); // in the first tile built, with the agents
    const core::Vec3 farGoal(40.0f, 0.0f, 40.0f);  // in a corner tile, among the last
    EXPECT_FALSE(near.IsOnNavMesh());
    ASSERT_TRUE(near.SetDestination(nearGoal));
    ASSERT_TRUE(far.SetDestination(farGoal));
    for (const NavMeshAgent* agent : {&near, &far})
    {
        EXPECT_TRUE(agent->IsPathPending());
        EXPECT_FALSE(agent->HasPath());
        // An unknown distance is infinite, not zero, so code that waits for a small remaining
        // distance doesn't take a pending agent for one that has arrived.
        EXPECT_TRUE(std::isinf(agent->GetRemainingDistance()));
    }

    // Waits for the worker only. The mesh stays empty until the next frame, which then takes in
    // exactly one tile, however fast the worker was.
    system.WaitUntilTilesBuilt();
    engine.RunFrame(kFrame);
    EXPECT_EQ(system.GetNavMesh()->GetTileCount(), 1);
    EXPECT_TRUE(near.IsOnNavMesh());
    EXPECT_FALSE(near.IsPathPending()) << "its path lies in the tile already in";
    EXPECT_TRUE(near.HasPath());
    EXPECT_TRUE(far.IsPathPending()) << "its goal's tile is not in yet";

    // Counts the frame already run above.
    int frames = 1;
    // Twice the expected 16 frames, so a build that never ends fails the test instead of hanging
    // it.
    while (system.IsBuilding() && frames < 32)
    {
        engine.RunFrame(kFrame);
        ++frames;
        // In each frame the far agent either waits or has a path; its goal is never dropped while
        // the mesh grows.
        EXPECT_TRUE(far.IsPathPending() || far.HasPath());
    }
    ASSERT_FALSE(system.IsBuilding());
    // 100 m / 25.6 m is about 3.9, rounded up to 4 tiles a side, so 4 * 4 = 16.
    EXPECT_EQ(system.GetNavMesh()->GetTileCount(), 16);
    EXPECT_EQ(frames, 16) << "one tile a frame";
    EXPECT_FALSE(far.IsPathPending());
    ASSERT_TRUE(far.HasPath());
    EXPECT_EQ(far.GetPathStatus(), NavPathStatus::Complete);
    // The ground has no obstacles, so the way left should be close to the straight line.
    EXPECT_NEAR(far.GetRemainingDistance(), test::FlatDistance(far.GetTransform().GetPosition(), farGoal), 0.5f);
}

TEST(NavigationBackgroundBuild, ANewBuildOrAnUnloadStopsTheRunningOne)
{
    core::Engine engine;
    NavigationSystem& system = modules::InstallOnly<NavigationSystem>(engine, modules::Module::Navigation);
    ASSERT_TRUE(system.StartBuild(Square()).IsOk());
    // Started while the square's build is still open, since no frame has run to take its tiles in.
    ASSERT_TRUE(system.StartBuild(test::ObstacleCourse()).IsOk());
    system.WaitUntilTilesBuilt();
    engine.RunFrame(kFrame);
    ASSERT_FALSE(system.IsBuilding());
    EXPECT_EQ(system.GetNavMesh()->GetTileCount(), 1) << "the course's one tile, none of the square's";
    // This point lies on the 100 m square but off the course, so a leftover tile would be found
    // here.
    EXPECT_FALSE(system.GetNavMesh()->FindNearestPoint({40.0f, 0.0f, 40.0f}, 1.0f).has_value());

    ASSERT_TRUE(system.StartBuild(Square()).IsOk());
    // Clearing in the middle of a build has to end the build and remove its partly filled mesh as
    // well.
    system.Clear();
    EXPECT_FALSE(system.IsBuilding());
    EXPECT_EQ(system.GetNavMesh(), nullptr);
    sf::test::LogCapture log;
    EXPECT_FALSE(system.StartBuild(NavGeometry{}).IsOk());
    EXPECT_EQ(log.Count("nav.build-failed"), 1);
}

TEST(NavigationSystem, AgentWithoutTheModuleSaysSoOnce)
{
    core::Engine engine;
    NavMeshAgent* agent = engine.CreateObject("Droid").AddComponent<NavMeshAgent>();
    sf::test::LogCapture log;
    EXPECT_FALSE(agent->SetDestination({1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent->SetDestination({2.0f, 0.0f, 0.0f}));
    // Two refused calls but a single message: an agent asked again and again must not flood the
    // log.
    EXPECT_EQ(log.Count("nav.no-system"), 1);
}

// A background build that runs to its end: the tiles built, taken in, and the build finished.
const NavMesh* BuildToTheEnd(core::Engine& engine, NavGeometry geometry)
{
    // The mesh returned belongs to this system, so the caller must keep the engine alive while
    // using it.
    NavigationSystem& system = *engine.GetSubsystem<NavigationSystem>();
    EXPECT_TRUE(system.StartBuild(std::move(geometry)).IsOk());
    system.WaitUntilTilesBuilt();
    // Built tiles still have to be taken in by frames, so the build stays open until enough have
    // run. The limit of 100 frames turns a stuck build into a failed expectation.
    for (int frame = 0; frame < 100 && system.IsBuilding(); ++frame)
    {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_FALSE(system.IsBuilding());
    return system.GetNavMesh();
}

TEST(NavigationTileCache, ASecondBuildOfTheSameGeometryReadsItsTilesAndADamagedFileIsBuiltAgain)
{
    const sf::test::TempFolder folder;
    // Each engine gets the same settings and the same folder, so the files in it are all that one
    // run hands on to the next.
    const auto engineWithCache = [&](core::Engine& engine)
    {
        modules::ModulesDesc desc;
        desc.leftOut = modules::ModuleSet::AllExcept({modules::Module::Navigation});
        desc.navigation.buildOnSceneActivated = false;
        desc.navigation.cacheFolder = folder.Path();
        modules::InstallEngineModules(engine, desc);
        return engine.GetSubsystem<NavigationSystem>();
    };
    core::Engine first;
    NavigationSystem* built = engineWithCache(first);
    const NavMesh* mesh = BuildToTheEnd(first, Square());
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(built->WasLastBuildCached());
    // Copied as plain numbers, to compare the cached mesh and the rebuilt one with the first.
    const int polygons = mesh->GetPolygonCount();
    const int tiles = mesh->GetTileCount();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
    {
        if (entry.is_regular_file())
        {
            files.push_back(entry.path());
        }
    }
    // Asserted, because the damage below goes to files.front(). The list is taken before the
    // smaller ground is built, so that entry is the square's file.
    ASSERT_EQ(files.size(), 1U) << "one file per mesh, no staging file left behind";

    // A new engine (a new run of the game) reads the same mesh.
    core::Engine second;
    NavigationSystem* read = engineWithCache(second);
    const NavMesh* again = BuildToTheEnd(second, Square());
    ASSERT_NE(again, nullptr);
    // Equal counts alone would also come from building again; this flag shows that the tiles were
    // read.
    EXPECT_TRUE(read->WasLastBuildCached());
    EXPECT_EQ(again->GetPolygonCount(), polygons);
    EXPECT_EQ(again->GetTileCount(), tiles);
    EXPECT_EQ(again->FindPath({-40.0f, 0.0f, -40.0f}, {40.0f, 0.0f, 40.0f}).status, NavPathStatus::Complete);

    // Other geometry has its own file; the square's is not read for it.
    core::Engine other;
    NavigationSystem* moved = engineWithCache(other);
    NavGeometry smaller;
    smaller.AddBox(core::Mat4(1.0f), {0.0f, -0.05f, 0.0f}, {20.0f, 0.05f, 20.0f});
    ASSERT_NE(BuildToTheEnd(other, std::move(smaller)), nullptr);
    EXPECT_FALSE(moved->WasLastBuildCached());

    // A damaged file is said once and built again, and the mesh is whole.
    {
        // Opened for reading and writing, because writing alone would empty the file. The inner
        // block closes the stream, so the change is on disk before the next engine reads it.
        std::fstream damage(files.front(), std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites the third byte from the end. The file keeps its length, so the damage has to
        // be noticed from the contents and not from the size.
        damage.seekp(-3, std::ios::end);
        damage.put('\x5a');
    }
    sf::test::LogCapture log;
    core::Engine third;
    NavigationSystem* rebuilt = engineWithCache(third);
    const NavMesh* whole = BuildToTheEnd(third, Square());
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(rebuilt->WasLastBuildCached());
    EXPECT_EQ(whole->GetPolygonCount(), polygons);
    EXPECT_EQ(log.Count("nav.cache-unusable"), 1);
    // A damaged cache file counts as a missing one: it is reported, but the build itself succeeds.
    EXPECT_EQ(log.Count("nav.build-failed"), 0);
}

} // namespace
} // namespace sf::nav
