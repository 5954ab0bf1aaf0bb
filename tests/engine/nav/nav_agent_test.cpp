/*
 * Walks agents over a small course with one obstacle and checks how they move, brake, stop and
 * join or leave a crowd. An agent enters a crowd with Warp and asks for a goal with
 * SetDestination; the next crowd step answers the request, so the tests step once before they read
 * the path. From then on each step moves the agent, and its position, velocity and remaining
 * distance are compared with limits worked out from its speed and acceleration. The course is flat
 * apart from the obstacle, so most distances can be checked by hand.
 */
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/obstacle_course.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace sf::nav
{
namespace
{

constexpr float kDt = 1.0f / 60.0f;

// Turns the +Z axis by the rotation and measures its heading in the ground plane, in degrees: 0
// along +Z, 90 along +X.
float Yaw(const core::Quat& q)
{
    const core::Vec3 forward = q * core::Vec3(0.0f, 0.0f, 1.0f);
    return std::atan2(forward.x, forward.z) * core::kRad2Deg;
}

// Takes the short way round the circle: from 179 to -179 the difference is -358, whose remainder
// is 2, so the change is 2 degrees and not 358.
float YawChange(float from, float to)
{
    return std::abs(std::remainder(to - from, 360.0f));
}

class NavAgentTest : public ::testing::Test
{
  protected:
    // Steps until the agent has halted (or `seconds` pass); returns the steps taken.
    int RunUntilHalted(NavAgent& agent, float seconds)
    {
        const int limit = static_cast<int>(seconds / kDt);
        for (int i = 0; i < limit; ++i)
        {
            crowd.Step(kDt);
            // An unanswered request does not count as a halt, and neither does the first step,
            // since an agent starting from rest may still have almost no speed. If the agent never
            // halts, the full limit is returned, so callers check its state afterwards.
            if (!agent.IsPathPending() && glm::length(agent.GetVelocity()) < 1e-4f && i > 0)
            {
                return i + 1;
            }
        }
        return limit;
    }

    // The crowd is built from the mesh, so the mesh must be declared first; it is then also
    // destroyed last.
    NavMesh mesh = test::BuildCourse();
    NavCrowd crowd = test::MakeCrowd(mesh);
};

TEST_F(NavAgentTest, WalksAroundTheObstacleToItsGoal)
{
    NavAgent agent({.speed = 3.0f, .acceleration = 6.0f, .angularSpeed = 180.0f});
    ASSERT_TRUE(agent.Warp(crowd, {-6.0f, 0.0f, 0.5f}));
    const core::Vec3 goal(6.0f, 0.0f, -0.5f);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.IsPathPending());
    // Until a step has answered the request there is no path to measure, and the distance reads as
    // infinite rather than zero, which would look like arrival.
    EXPECT_TRUE(std::isinf(agent.GetRemainingDistance()));

    crowd.Step(kDt);
    ASSERT_FALSE(agent.IsPathPending());
    ASSERT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::Complete);
    // The remaining distance is measured along the detour, not straight through the obstacle.
    const float pathLength = mesh.FindPath(agent.GetPosition(), goal).Length();
    EXPECT_NEAR(agent.GetRemainingDistance(), pathLength, 0.02f * pathLength);
    // One step at 6 m/s² adds at most 6 / 60 = 0.1 m/s.
    EXPECT_LE(glm::length(agent.GetVelocity()), 6.0f * kDt + 1e-4f) << "starts from rest at the acceleration";

    float previousYaw = Yaw(agent.GetRotation());
    float previousRemaining = agent.GetRemainingDistance();
    // Starts at 1 to count the step already taken above.
    int steps = 1;
    while (agent.HasPath() && steps < 600)
    {
        crowd.Step(kDt);
        ++steps;
        const core::Vec3 p = agent.GetPosition();
        ASSERT_FALSE(test::OverFootprint(p, 0.25f)) << "at step " << steps << ": " << p.x << ", " << p.z;
        EXPECT_LE(glm::length(agent.GetVelocity()), 3.0f + 1e-3f);
        const float yaw = Yaw(agent.GetRotation());
        // 180 degrees per second allows 3 degrees in each step.
        EXPECT_LE(YawChange(previousYaw, yaw), 180.0f * kDt + 1e-2f);
        EXPECT_LE(agent.GetRemainingDistance(), previousRemaining + 1e-3f);
        previousYaw = yaw;
        previousRemaining = agent.GetRemainingDistance();
    }
    EXPECT_FALSE(agent.HasPath()) << "did not arrive in 10 s";
    EXPECT_NEAR(test::FlatDistance(agent.GetPosition(), goal), 0.0f, 0.02f);
    EXPECT_EQ(agent.GetRemainingDistance(), 0.0f);
    // Straight-line time at top speed is a lower bound of the walk.
    EXPECT_GT(static_cast<float>(steps) * kDt, pathLength / 3.0f);
}

TEST_F(NavAgentTest, UnreachableGoalEndsBesideTheObstacle)
{
    NavAgent agent;
    ASSERT_TRUE(agent.Warp(crowd, {-6.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent.SetDestination({60.0f, 0.0f, 0.0f})) << "a goal far off the mesh is refused";
    EXPECT_FALSE(agent.IsPathPending());

    // This goal lies on top of the obstacle: near enough to the mesh to be accepted, but not
    // reachable from the ground, so the path is partial.
    ASSERT_TRUE(agent.SetDestination({0.0f, test::kObstacleHeight, 0.0f}));
    crowd.Step(kDt);
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::Partial);
    RunUntilHalted(agent, 10.0f);

    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.GetPathStatus(), NavPathStatus::Partial);
    const core::Vec3 p = agent.GetPosition();
    EXPECT_NEAR(p.y, 0.0f, mesh.GetDesc().cellHeight + 0.02f) << "stays on the ground";
    // The two checks pin the end to a narrow ring: clear of the obstacle at 0.25 but within 1.0 of
    // it.
    EXPECT_FALSE(test::OverFootprint(p, 0.25f));
    EXPECT_TRUE(test::OverFootprint(p, 1.0f)) << "ends next to the obstacle: " << p.x << ", " << p.z;
}

struct StopRow
{
    const char* name;
    float stoppingDistance;
    bool autoBraking;
    float startX;
};

class NavAgentStopping : public NavAgentTest, public ::testing::WithParamInterface<StopRow>
{
};

TEST_P(NavAgentStopping, HaltsAtTheStoppingDistance)
{
    const StopRow& row = GetParam();
    NavAgent agent({.speed = 4.0f,
                    .acceleration = 8.0f,
                    .stoppingDistance = row.stoppingDistance,
                    .autoBraking = row.autoBraking});
    ASSERT_TRUE(agent.Warp(crowd, {row.startX, 0.0f, -6.0f}));
    const core::Vec3 goal(8.0f, 0.0f, -6.0f);
    ASSERT_TRUE(agent.SetDestination(goal));
    crowd.Step(kDt);
    EXPECT_NEAR(agent.GetRemainingDistance(), 8.0f - row.startX, 0.05f);

    RunUntilHalted(agent, 15.0f);
    const float remaining = agent.GetRemainingDistance();
    const float toGoal = test::FlatDistance(agent.GetPosition(), goal);
    // Braking from 4 m/s at 8 m/s² takes 1 m, so without auto-braking the agent stops up to 1 m past the mark.
    const float overshoot = row.autoBraking ? 0.05f : 1.05f;
    // With a stopping distance of 2 m and no auto-braking the agent may end from 0.95 m to 2.05 m
    // from the goal; with braking, from 1.95 m to 2.05 m.
    EXPECT_LE(toGoal, row.stoppingDistance + 0.05f);
    EXPECT_GE(toGoal, row.stoppingDistance - overshoot);
    EXPECT_NEAR(remaining, row.stoppingDistance > 0.0f ? toGoal : 0.0f, 0.05f);
    EXPECT_EQ(agent.HasPath(), row.stoppingDistance > 0.0f) << "a stopping distance keeps the path, arrival ends it";
    if (row.stoppingDistance > 0.0f)
    {
        EXPECT_LT(remaining, row.stoppingDistance) << "a halted agent is inside its stopping distance";
    }

    // Still halted later: the stopping distance holds the agent, it does not creep on.
    for (int i = 0; i < 60; ++i)
    {
        crowd.Step(kDt);
    }
    EXPECT_NEAR(test::FlatDistance(agent.GetPosition(), goal), toGoal, 1e-4f);
}

// "StartsOnTheMark" begins at x = 6 with the goal at 8, exactly its 2 m stopping distance away,
// and must still end strictly inside it. The names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Rows, NavAgentStopping,
                         ::testing::Values(StopRow{"AtGoal", 0.0f, true, -8.0f}, StopRow{"Short", 1.5f, true, -8.0f},
                                           StopRow{"Long", 4.0f, true, -8.0f}, StopRow{"NoBraking", 2.0f, false, -8.0f},
                                           StopRow{"StartsOnTheMark", 2.0f, true, 6.0f}),
                         [](const ::testing::TestParamInfo<StopRow>& row) { return std::string(row.param.name); });

TEST_F(NavAgentTest, MoveSlidesOverTheMeshAndKeepsThePath)
{
    NavAgent agent;
    ASSERT_TRUE(agent.Warp(crowd, {-6.0f, 0.0f, -6.0f}));
    ASSERT_TRUE(agent.SetDestination({6.0f, 0.0f, -6.0f}));
    crowd.Step(kDt);
    const float before = agent.GetRemainingDistance();

    // Acts at once, without a crowd step, so the remaining distance drops by the same metre right
    // away.
    agent.Move({1.0f, 0.0f, 0.0f});
    // The last term is what the single step before the move had already covered.
    EXPECT_NEAR(agent.GetPosition().x, -6.0f + 1.0f + glm::length(agent.GetVelocity()) * kDt, 1e-3f);
    EXPECT_NEAR(agent.GetRemainingDistance(), before - 1.0f, 0.01f);
    EXPECT_TRUE(agent.HasPath());

    // A move into the obstacle ends at the edge of the walkable area, beside it.
    ASSERT_TRUE(agent.Warp(crowd, {-4.0f, 0.0f, 0.0f}));
    agent.Move({3.0f, 0.0f, 0.0f});
    EXPECT_NEAR(agent.GetPosition().x, -test::kObstacleHalf - mesh.GetDesc().agentRadius, 0.2f);
    EXPECT_FALSE(test::OverFootprint(agent.GetPosition(), 0.25f));
}

TEST_F(NavAgentTest, StoppedAgentBrakesAndKeepsItsPath)
{
    NavAgent agent({.speed = 4.0f, .acceleration = 8.0f});
    ASSERT_TRUE(agent.Warp(crowd, {-8.0f, 0.0f, -6.0f}));
    ASSERT_TRUE(agent.SetDestination({8.0f, 0.0f, -6.0f}));
    // One second, twice the 4 / 8 = 0.5 s needed to reach top speed.
    for (int i = 0; i < 60; ++i)
    {
        crowd.Step(kDt);
    }
    const float cruising = glm::length(agent.GetVelocity());
    EXPECT_NEAR(cruising, 4.0f, 1e-3f);

    agent.SetStopped(true);
    const core::Vec3 before = agent.GetPosition();
    RunUntilHalted(agent, 2.0f);
    // From 4 m/s at 8 m/s² the agent needs 0.5 s and 1 m to halt.
    EXPECT_NEAR(glm::distance(agent.GetPosition(), before), 1.0f, 0.1f);
    EXPECT_TRUE(agent.HasPath());

    // A zero step (time scale 0) moves nothing, even after release.
    agent.SetStopped(false);
    const core::Vec3 frozen = agent.GetPosition();
    crowd.Step(0.0f);
    EXPECT_EQ(agent.GetPosition(), frozen);

    // No new destination is set: the agent resumes the path it kept and walks to the old goal.
    RunUntilHalted(agent, 10.0f);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(agent.GetPosition().x, 8.0f, 0.05f);
}

TEST_F(NavAgentTest, AFullCrowdRefusesAndAGoneCrowdLeavesItsAgentsOffTheMesh)
{
    Result<NavCrowd> made = NavCrowd::Create(mesh, {.maxAgents = 1, .maxAgentRadius = 1.0f});
    ASSERT_TRUE(made.IsOk());
    // Held in an optional so that reset() can destroy the crowd while its agent is still alive.
    std::optional<NavCrowd> small(std::move(made.Value()));
    NavAgent first;
    NavAgent second;
    ASSERT_TRUE(first.Warp(*small, {-6.0f, 0.0f, -6.0f}));
    sf::test::LogCapture log;
    EXPECT_FALSE(second.Warp(*small, {6.0f, 0.0f, -6.0f}));
    // A refused agent is left outside every crowd, and the count below shows that the one member
    // kept its place.
    EXPECT_FALSE(second.IsOnNavMesh());
    EXPECT_EQ(log.Count("nav.crowd-full"), 1);
    EXPECT_EQ(small->GetAgentCount(), 1);

    // A member that leaves frees its place.
    first.DetachFromNavMesh();
    EXPECT_TRUE(second.Warp(*small, {6.0f, 0.0f, -6.0f}));
    ASSERT_TRUE(second.SetDestination({0.0f, 0.0f, -6.0f}));
    // second is still a member with a path under way, so the crowd has to detach it as it goes;
    // otherwise the calls below would reach a destroyed crowd.
    small.reset();
    EXPECT_FALSE(second.IsOnNavMesh());
    EXPECT_FALSE(second.HasPath());
    EXPECT_FALSE(second.SetDestination({0.0f, 0.0f, -6.0f})) << "off the mesh, no path";

    // A crowd without room for a single agent is reported as an error when it is created, not at
    // the first Warp.
    EXPECT_FALSE(NavCrowd::Create(mesh, {.maxAgents = 0, .maxAgentRadius = 1.0f}).IsOk());
}

} // namespace
} // namespace sf::nav
