/*
 * Checks how a character moves against the physics world: standing, falling, sliding along walls,
 * climbing steps and slopes, and passing what should not block it. MoveCharacter takes a position
 * and a wanted move and returns where the character ends up, so Walk carries it along by feeding
 * each result's position into the next call. The last test drives the same kind of motion through
 * a CharacterController on an object, with engine frames in between.
 */
#include "sim_context.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/modules/engine_modules.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sf::physics
{
namespace
{

using test::SimContext;

constexpr float kWalk = 0.1f; // m a step: 5 m/s at 50 Hz

// Walks `steps` steps of `step` (plus a pull of gravity-like fall each step) from feet; returns the last move.
CharacterMove Walk(const PhysicsWorld& world, Vec3 feet, const Vec3& step, int steps, const CharacterDesc& desc = {})
{
    CharacterMove move{.position = feet};
    for (int i = 0; i < steps; ++i)
    {
        // Only the position carries over, so grounded and blocked in the result describe the last
        // step alone. The 0.05 m of fall comes on top of the caller's step and keeps a walker
        // pressed to the ground.
        move = world.MoveCharacter(move.position, step + Vec3(0.0f, -0.05f, 0.0f), desc);
    }
    return move;
}

// A static ramp rising along +Z at `degrees`, its top surface through the origin's side line at z = 2.
BodyHandle Ramp(SimContext& sim, float degrees)
{
    const float radians = glm::radians(degrees);
    const Vec3 up(0.0f, std::cos(radians), -std::sin(radians));
    // The foot of the top surface is at y = 0, z = 2. From there the centre lies half the length,
    // 5 m, up the slope and half the thickness, 0.5 m, back along the normal. At 25 degrees the
    // top end is 10 x sin 25, about 4.2 m, high.
    const Vec3 centre = Vec3(0.0f, 5.0f * std::sin(radians), 2.0f + 5.0f * std::cos(radians)) - 0.5f * up;
    return sim.Box(centre, Vec3(3.0f, 0.5f, 5.0f),
                   {.type = BodyType::Static, .rotation = core::Euler(-degrees, 0.0f, 0.0f)});
}

TEST(Character, StandsOnTheGroundAndFallsWhereThereIsNone)
{
    SimContext sim;
    const CharacterMove standing = Walk(sim.world, Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f), 3);
    EXPECT_TRUE(standing.grounded);
    EXPECT_EQ(standing.ground, sim.ground);
    EXPECT_NEAR(standing.position.y, 0.0f, 0.03f);
    EXPECT_NEAR(standing.groundNormal.y, 1.0f, 1e-3f);

    const CharacterMove falling = sim.world.MoveCharacter(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -0.2f, 0.0f), {});
    EXPECT_FALSE(falling.grounded);
    EXPECT_NEAR(falling.position.y, 4.8f, 1e-4f) << "the fall asked for, no more";
    // Each step falls 0.2 + 0.05 = 0.25 m, so four cover the metre and the other six push against
    // the ground.
    const CharacterMove landed = Walk(sim.world, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, -0.2f, 0.0f), 10);
    EXPECT_TRUE(landed.grounded);
    EXPECT_NEAR(landed.position.y, 0.0f, 0.03f) << "lands on the ground, not in it";
}

TEST(Character, StopsAtAWallAndSlidesAlongIt)
{
    SimContext sim;
    // Wall face at z = 3.
    sim.Box(Vec3(0.0f, 2.0f, 3.5f), Vec3(10.0f, 2.0f, 0.5f), {.type = BodyType::Static});
    // Sixty steps would reach z = 6 without the wall, so the character spends over half of them
    // pushing against it.
    const CharacterMove straight = Walk(sim.world, Vec3(0.0f), Vec3(0.0f, 0.0f, kWalk), 60);
    EXPECT_TRUE(straight.blocked);
    EXPECT_TRUE(straight.grounded);
    EXPECT_NEAR(straight.position.z, 3.0f - 0.4f, 0.05f) << "a radius and a skin away";
    EXPECT_NEAR(straight.position.x, 0.0f, 1e-3f);

    // At most 6 m sideways, well within the wall's 10 m half width, so it cannot slip round the
    // end.
    const CharacterMove slanted = Walk(sim.world, Vec3(0.0f), Vec3(kWalk, 0.0f, kWalk), 60);
    EXPECT_NEAR(slanted.position.z, 3.0f - 0.4f, 0.05f);
    EXPECT_GT(slanted.position.x, 4.0f) << "the sideways part of the move carries on along the wall";
    EXPECT_NEAR(slanted.position.y, 0.0f, 0.03f);
}

TEST(Character, ClimbsStepsLowerThanItsStepHeightOnly)
{
    struct Case
    {
        float step;
        bool climbs;
    };
    // With the default description the limit must lie between 0.3 and 0.45 m. Each case needs its
    // own world, or the earlier steps would still stand in the way.
    for (const Case c : {Case{0.2f, true}, Case{0.3f, true}, Case{0.45f, false}, Case{0.6f, false}})
    {
        SimContext sim;
        // A step whose edge is at z = 2.
        sim.Box(Vec3(0.0f, 0.5f * c.step, 4.0f), Vec3(3.0f, 0.5f * c.step, 2.0f), {.type = BodyType::Static});
        // Four metres of walking: past the edge at z = 2, but short of the step's far end at z =
        // 6.
        const CharacterMove move = Walk(sim.world, Vec3(0.0f), Vec3(0.0f, 0.0f, kWalk), 40);
        EXPECT_TRUE(move.grounded) << c.step;
        if (c.climbs)
        {
            EXPECT_NEAR(move.position.y, c.step, 0.03f) << c.step;
            EXPECT_GT(move.position.z, 3.5f) << c.step;
        }
        else
        {
            EXPECT_NEAR(move.position.y, 0.0f, 0.03f) << c.step;
            EXPECT_LT(move.position.z, 2.0f) << c.step;
            EXPECT_TRUE(move.blocked) << c.step;
        }
    }
}

TEST(Character, WalksUpAndDownAWalkableSlopeButNotASteepOne)
{
    {
        SimContext sim;
        Ramp(sim, 25.0f);
        // Five metres of walking end up to 3 m past the foot, where the surface is 3 x tan 25,
        // about 1.4 m, high.
        const CharacterMove up = Walk(sim.world, Vec3(0.0f), Vec3(0.0f, 0.0f, kWalk), 50);
        EXPECT_TRUE(up.grounded);
        EXPECT_GT(up.position.y, 1.0f) << "climbed the ramp";
        EXPECT_NEAR(up.groundNormal.y, std::cos(glm::radians(25.0f)), 0.02f);
        // Walking down at walking speed it stays on the slope, never in the air.
        CharacterMove down = up;
        for (int i = 0; i < 30; ++i)
        {
            // The slope drops 0.1 x tan 25, about 0.047 m, a step, so the 0.05 m fall is just
            // enough to follow it. A faster walk or a steeper ramp needs a larger fall here.
            down = sim.world.MoveCharacter(down.position, Vec3(0.0f, -0.05f, -kWalk), {});
            ASSERT_TRUE(down.grounded) << "step " << i;
        }
        EXPECT_LT(down.position.y, up.position.y - 0.8f);
    }
    {
        SimContext sim;
        Ramp(sim, 60.0f);
        // Were this ramp walkable, the same walk could end about 5 m up, far above the 0.5 m
        // allowed.
        const CharacterMove steep = Walk(sim.world, Vec3(0.0f), Vec3(0.0f, 0.0f, kWalk), 50);
        EXPECT_LT(steep.position.y, 0.5f) << "too steep: the ramp is a wall";
        EXPECT_TRUE(steep.blocked);
    }
}

TEST(Character, TriggersAndUnmaskedLayersDoNotBlock)
{
    SimContext sim;
    sim.Box(Vec3(0.0f, 1.0f, 2.0f), Vec3(3.0f, 1.0f, 0.2f), {.type = BodyType::Static, .isTrigger = true});
    sim.Box(Vec3(0.0f, 1.0f, 4.0f), Vec3(3.0f, 1.0f, 0.2f), {.type = BodyType::Static, .layer = 5});
    CharacterDesc desc;
    desc.layerMask = ~(1u << 5);
    const CharacterMove move = Walk(sim.world, Vec3(0.0f), Vec3(0.0f, 0.0f, kWalk), 60, desc);
    EXPECT_GT(move.position.z, 5.5f);
    EXPECT_FALSE(move.blocked);
}

TEST(CharacterController, MovesItsObjectAndIsNotBlockedByItsOwnBody)
{
    core::Engine engine;
    (void)modules::InstallOnly<PhysicsSystem>(engine, modules::Module::Physics);
    core::GameObject& ground = engine.CreateObject("Ground");
    ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>()->SetSize(Vec3(50.0f, 1.0f, 50.0f));
    core::GameObject& robot = engine.CreateObject("Robot");
    robot.AddComponent<Rigidbody>()->SetKinematic(true);
    CapsuleCollider* capsule = robot.AddComponent<CapsuleCollider>();
    capsule->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    CharacterController* controller = robot.AddComponent<CharacterController>();
    engine.RunFrame(0.02f);
    // Each move is followed by a frame, so the robot's kinematic capsule is there throughout.
    // Catching on it would leave the robot short of 20 x 0.1 = 2 m, which is checked to a
    // millimetre.
    for (int i = 0; i < 20; ++i)
    {
        controller->Move(Vec3(0.0f, -0.05f, kWalk));
        engine.RunFrame(0.02f);
    }
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(robot.GetTransform().GetPosition().z, 20.0f * kWalk, 1e-3f);
    EXPECT_NEAR(robot.GetTransform().GetPosition().y, 0.0f, 0.03f);
}

} // namespace
} // namespace sf::physics
