#include "engine/core/engine.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/obstacle_course.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sf::nav
{
namespace
{

constexpr float kFrame = 1.0f / 60.0f;

class NavigationSystemTest : public ::testing::Test
{
  protected:
    NavigationSystemTest() : system(modules::InstallOnly<NavigationSystem>(engine, modules::Module::Navigation))
    {
        EXPECT_TRUE(system.Build(test::ObstacleCourse()).IsOk());
    }

    NavMeshAgent& CreateAgent(const core::Vec3& position)
    {
        core::GameObject& object = engine.CreateObject("Droid");
        object.GetTransform().SetPosition(position);
        return *object.AddComponent<NavMeshAgent>();
    }

    // Runs frames until the agent has no path (or `seconds` pass); returns the frames run.
    int RunUntilArrived(NavMeshAgent& agent, float seconds)
    {
        int frames = 0;
        while ((agent.HasPath() || agent.IsPathPending()) && frames < static_cast<int>(seconds / kFrame))
        {
            engine.RunFrame(kFrame);
            ++frames;
            EXPECT_FALSE(test::OverFootprint(agent.GetTransform().GetPosition(), 0.25f)) << "frame " << frames;
        }
        return frames;
    }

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
    EXPECT_TRUE(agent.IsPathPending());
    RunUntilArrived(agent, 10.0f);

    ASSERT_FALSE(agent.HasPath());
    const core::Transform& transform = agent.GetTransform();
    EXPECT_NEAR(test::FlatDistance(transform.GetPosition(), goal), 0.0f, 0.02f);
    EXPECT_NEAR(transform.GetPosition().y, 1.0f, 0.15f) << "the object rides at its base offset above the mesh";
    // The last stretch runs from the obstacle's corner towards the goal: the object faces +x.
    const core::Vec3 forward = transform.GetRotation() * core::Vec3(0.0f, 0.0f, 1.0f);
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
    const core::Vec3 before = agent.GetTransform().GetPosition();
    EXPECT_GT(before.x, -7.5f);

    engine.SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i)
    {
        engine.RunFrame(kFrame);
    }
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

TEST_F(NavigationSystemTest, AgentsMeetingHeadOnStepRoundEachOther)
{
    // With no room kept they walk through each other; with it they never come closer than about one radius.
    struct Row
    {
        const char* name;
        float radius;
        float minApart;
        float maxApart;
    };
    const Row rows[] = {{"no room kept", 0.0f, 0.0f, 0.1f}, {"half a metre each", 0.5f, 0.5f, 1.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NavMeshAgent& east = CreateAgent({-6.0f, 0.0f, -6.0f});
        NavMeshAgent& west = CreateAgent({6.0f, 0.0f, -6.0f});
        east.SetRadius(row.radius);
        west.SetRadius(row.radius);
        ASSERT_TRUE(east.SetDestination({6.0f, 0.0f, -6.0f}));
        ASSERT_TRUE(west.SetDestination({-6.0f, 0.0f, -6.0f}));
        float closest = 1e9f;
        for (int frame = 0; frame < 900 && (east.HasPath() || west.HasPath() || east.IsPathPending()); ++frame)
        {
            engine.RunFrame(kFrame);
            closest = std::min(
                closest, test::FlatDistance(east.GetTransform().GetPosition(), west.GetTransform().GetPosition()));
        }
        EXPECT_GE(closest, row.minApart);
        EXPECT_LE(closest, row.maxApart);
        EXPECT_NEAR(east.GetTransform().GetPosition().x, 6.0f, 0.05f) << "both still arrive";
        EXPECT_NEAR(west.GetTransform().GetPosition().x, -6.0f, 0.05f);
        engine.Destroy(east.GetGameObject());
        engine.Destroy(west.GetGameObject());
        engine.RunFrame(kFrame);
    }
}

TEST_F(NavigationSystemTest, FailedBuildKeepsTheMeshAndSaysWhy)
{
    const NavMesh* before = system.GetNavMesh();
    sf::test::LogCapture log;
    const Status status = system.Build(NavGeometry{});
    ASSERT_FALSE(status.IsOk());
    EXPECT_EQ(log.Count("nav.build-failed"), 1);
    EXPECT_EQ(system.GetNavMesh(), before);
    ASSERT_NE(system.GetNavMesh(), nullptr);

    system.Clear();
    NavMeshAgent& agent = CreateAgent({0.0f, 0.0f, -6.0f});
    EXPECT_FALSE(agent.SetDestination({5.0f, 0.0f, -6.0f})) << "no mesh, no path";
    EXPECT_FALSE(agent.IsOnNavMesh());
}

TEST(NavigationSystem, AgentWithoutTheModuleSaysSoOnce)
{
    core::Engine engine;
    NavMeshAgent* agent = engine.CreateObject("Droid").AddComponent<NavMeshAgent>();
    sf::test::LogCapture log;
    EXPECT_FALSE(agent->SetDestination({1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent->SetDestination({2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(log.Count("nav.no-system"), 1);
}

} // namespace
} // namespace sf::nav
