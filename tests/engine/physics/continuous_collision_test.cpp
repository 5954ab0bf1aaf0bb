#include "sim_context.h"

#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

namespace sf::physics
{
namespace
{

using test::SimContext;

// A 0.1 m rocket at 80 m/s covers 1.6 m a step: without the sweep it jumps a 0.2 m wall in one step.
TEST(ContinuousCollision, SmallFastBodyStopsAtAThinWallOnlyWhenSwept)
{
    for (const bool continuous : {true, false})
    {
        SimContext sim;
        const BodyHandle wall = sim.Box(Vec3(0.0f, 2.0f, 10.3f), Vec3(3.0f, 2.0f, 0.1f), {.type = BodyType::Static});
        const BodyHandle rocket = sim.Sphere(Vec3(0.0f, 2.0f, 0.0f), 0.05f,
                                             {.mass = 0.5f,
                                              .useGravity = false,
                                              .continuousCollision = continuous,
                                              .velocity = Vec3(0.0f, 0.0f, 80.0f)});
        ASSERT_EQ(sim.world.GetContinuousCollision(rocket), continuous);
        float farthest = 0.0f;
        for (int i = 0; i < 20; ++i)
        {
            sim.Step();
            farthest = std::max(farthest, sim.world.GetPosition(rocket).z);
        }
        bool hitWall = false;
        for (const auto& entry : sim.recorder.entries)
        {
            hitWall |=
                entry.event.phase == ContactPhase::Enter && (entry.event.bodyA == wall || entry.event.bodyB == wall);
        }
        if (continuous)
        {
            EXPECT_LT(farthest, 10.2f) << "the rocket stays in front of the wall";
            EXPECT_TRUE(hitWall) << "and reports the hit";
        }
        else
        {
            EXPECT_GT(farthest, 10.4f) << "unswept it tunnels (the case the sweep is for)";
        }
    }
}

// The sweep leaves contacts predicted for the step; destroying the swept body before the next step must
// leave nothing pointing at it (caught by the address sanitizer build).
TEST(ContinuousCollision, ASweptBodyMayBeDestroyedBetweenSteps)
{
    SimContext sim;
    sim.Box(Vec3(0.0f, 2.0f, 1.1f), Vec3(3.0f, 2.0f, 0.1f), {.type = BodyType::Static});
    for (int i = 0; i < 5; ++i)
    {
        const BodyHandle rocket = sim.Sphere(Vec3(0.0f, 2.0f, 0.0f), 0.05f,
                                             {.mass = 0.5f, .useGravity = false, .velocity = Vec3(0.0f, 0.0f, 60.0f)});
        sim.Step();
        EXPECT_TRUE(sim.world.DestroyBody(rocket));
        sim.Step();
    }
    EXPECT_EQ(sim.world.BodyCount(), 2u);
}

TEST(ContinuousCollision, RestingCrateIsUndisturbedAndTheSettingReadsBack)
{
    SimContext sim;
    // A crate that moves less than its size per step behaves as before and rests on the ground.
    const BodyHandle crate = sim.Box(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.5f));
    sim.Step(50);
    EXPECT_NEAR(sim.world.GetPosition(crate).y, 0.5f, 0.02f);
    sim.world.SetContinuousCollision(crate, false);
    EXPECT_FALSE(sim.world.GetContinuousCollision(crate));
    EXPECT_FALSE(sim.world.GetContinuousCollision(BodyHandle{}));
}

} // namespace
} // namespace sf::physics
