// The navigation sandbox: every agent keeps reaching new goals, never walks over a block, and its path line
// leads from where it stands to its goal.

#include "engine/render/line_renderer.h"
#include "scenes/dev/dev_scene_run.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/scenarios/block_grid.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace sf::scenes::dev
{
namespace
{

const char* const kAgents[] = {"Agent Red", "Agent Green", "Agent Blue", "Agent Yellow"};

// The four agents' walkers; a test failure names any that is missing.
std::vector<Wanderer*> FindWalkers(DevSceneRun& run)
{
    // Missing walkers are left out, so the list can be shorter than kAgents. Callers compare the
    // sizes before they rely on it.
    std::vector<Wanderer*> walkers;
    for (const char* name : kAgents)
    {
        if (Wanderer* walker = run.Get<Wanderer>(name))
        {
            walkers.push_back(walker);
        }
    }
    return walkers;
}

TEST(NavigationScene, AgentsReachGoalsAroundTheBlocks)
{
    DevSceneRun run(kNavigationScene);
    const std::vector<Wanderer*> walkers = FindWalkers(run);
    ASSERT_EQ(walkers.size(), std::size(kAgents));
    // The grid is default-constructed, so the check is meaningful only while the scene lays out
    // its blocks from the same defaults.
    const BlockGridDesc grid;
    int overBlock = 0;
    run.Seconds(40.0f,
                [&]
                {
                    for (Wanderer* w : walkers)
                    {
                        // This counts samples, not agents: four walkers over 2400 frames give 9600
                        // chances, and a single one over a block fails the test.
                        overBlock += IsOverBlock(grid, w->GetTransform().GetPosition()) ? 1 : 0;
                    }
                });
    EXPECT_EQ(overBlock, 0);
    for (Wanderer* w : walkers)
    {
        SCOPED_TRACE(w->GetGameObject().GetName());
        EXPECT_GE(w->reached, 3);
        const render::LineRenderer* line = w->pathLine.Get();
        ASSERT_NE(line, nullptr);
        // Two points are the least that make a line, and they keep the first and last index below
        // apart.
        ASSERT_GE(line->GetPositionCount(), 2);
        const core::Vec3 here = w->GetTransform().GetPosition();
        const core::Vec3 start = line->GetPosition(0);
        const core::Vec3 end = line->GetPosition(line->GetPositionCount() - 1);
        // Only x and z are compared, so a height difference between the line and the agent or its
        // goal does not matter.
        EXPECT_LT(glm::length(core::Vec2(start.x - here.x, start.z - here.z)), 0.5f);
        EXPECT_LT(glm::length(core::Vec2(end.x - w->goal.x, end.z - w->goal.z)), 0.5f);
    }
}

TEST(NavigationScene, GoalCountersStopAtTheTopOfTheirRange)
{
    DevSceneRun run(kNavigationScene);
    const std::vector<Wanderer*> walkers = FindWalkers(run);
    ASSERT_EQ(walkers.size(), std::size(kAgents));
    for (Wanderer* w : walkers)
    {
        // Starting at the largest int means that one plain increment would overflow, which is
        // undefined for signed integers. The 20 seconds that follow give the walkers time to reach
        // goals, and the count must stay where it is.
        w->reached = std::numeric_limits<int>::max();
    }
    run.Seconds(20.0f);
    for (Wanderer* w : walkers)
    {
        EXPECT_EQ(w->reached, std::numeric_limits<int>::max()) << w->GetGameObject().GetName();
    }
}

} // namespace
} // namespace sf::scenes::dev
