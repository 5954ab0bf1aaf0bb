/*
 * Checks hinges and welds at two levels: most tests drive a bare physics world through joint
 * handles, and the last drives an engine with a hinge component on a game object. Each world test
 * builds its own SimContext, creates bodies, joins them by handle, steps the simulation and then
 * reads positions, angles or handle validity. A joint that names no second body is held by the
 * world itself. Expected values come from plain geometry and free-fall or motor arithmetic, so
 * tolerances absorb solver error, and the step counts matter as much as the shapes.
 */
#include "sim_context.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/modules/engine_modules.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/joint.h"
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

TEST(Joint, APendulumSwingsAboutItsHingeAndKeepsItsLength)
{
    SimContext sim;
    const Vec3 pivot(0.0f, 6.0f, 0.0f);
    // The bob starts level with the pivot and 2 m to its side, so the joint has to hold a length
    // of 2 and the lowest point of the swing is 6 - 2 = 4.
    const BodyHandle bob = sim.Sphere(Vec3(2.0f, 6.0f, 0.0f), 0.2f, {.angularDrag = 0.0f});
    const JointHandle hinge = sim.world.CreateHinge({.bodyA = bob, .anchor = pivot, .axis = Vec3(0.0f, 0.0f, 1.0f)});
    ASSERT_TRUE(sim.world.IsValid(hinge));
    float lowest = 6.0f;
    // The length is checked at every step, since a joint that stretches and recovers would pass a
    // check made only at the end.
    for (int i = 0; i < 100; ++i)
    {
        sim.Step();
        const Vec3 p = sim.world.GetPosition(bob);
        ASSERT_NEAR(glm::length(p - pivot), 2.0f, 0.02f) << "step " << i;
        ASSERT_NEAR(p.z, 0.0f, 1e-3f) << "stays in the hinge's plane";
        lowest = std::min(lowest, p.y);
    }
    EXPECT_NEAR(lowest, 4.0f, 0.05f) << "swings through the bottom";
    EXPECT_GT(std::abs(sim.world.GetHingeAngle(hinge)), 0.1f);
}

TEST(Joint, HingeLimitsAndMotorTurnTheDoorOnlySoFar)
{
    for (const bool limited : {true, false})
    {
        SimContext sim;
        // A door 1 m wide standing beside its hinge at x = 0, turned by a motor about the vertical axis.
        const BodyHandle door =
            sim.Box(Vec3(0.5f, 1.2f, 0.0f), Vec3(0.5f, 1.0f, 0.05f), {.mass = 20.0f, .useGravity = false});
        // At 2 rad/s the motor reaches the 1 rad limit after about 25 of the 50 steps and then
        // pushes against it. The unlimited run gets the same limit values, which must have no
        // effect: it should turn about 2 rad.
        const JointHandle hinge = sim.world.CreateHinge({.bodyA = door,
                                                         .anchor = Vec3(0.0f, 1.2f, 0.0f),
                                                         .axis = Vec3(0.0f, 1.0f, 0.0f),
                                                         .limited = limited,
                                                         .lowerLimit = -1.0f,
                                                         .upperLimit = 1.0f,
                                                         .motorSpeed = 2.0f,
                                                         .maxMotorTorque = 500.0f});
        sim.Step(50);
        const float angle = sim.world.GetHingeAngle(hinge);
        if (limited)
        {
            EXPECT_NEAR(angle, 1.0f, 0.05f);
        }
        else
        {
            EXPECT_GT(std::abs(angle), 1.5f) << "2 rad/s for 1 s";
        }
        // The door's centre is half its width from the hinge, so it must stay on a circle of
        // radius 0.5 however far it turned.
        EXPECT_NEAR(glm::length(sim.world.GetPosition(door) - Vec3(0.0f, 1.2f, 0.0f)), 0.5f, 0.02f);
    }
}

TEST(Joint, AWeldHoldsUntilItsBreakForceAndGoesWithItsBody)
{
    SimContext sim;
    // A 10 kg sign welded to the world, 2 m up: about 98 N holds it.
    const auto sign = [&](float breakForce)
    {
        const BodyHandle body = sim.Box(Vec3(0.0f, 2.0f, 0.0f), Vec3(0.5f), {.mass = 10.0f});
        return std::pair{body, sim.world.CreateFixedJoint({.bodyA = body, .breakForce = breakForce})};
    };
    // The two break forces lie either side of the 98 N load: 1000 holds, 20 gives way.
    const auto [strong, strongWeld] = sign(1000.0f);
    const auto [weak, weakWeld] = sign(20.0f);
    sim.world.SetLayerCollision(0, 0, false); // the two signs overlap; only the welds matter here
    // One second of free fall is about 4.9 m, enough to take the weak sign from 2 to well below 0.
    sim.Step(50);
    EXPECT_FALSE(sim.world.IsBroken(strongWeld));
    EXPECT_NEAR(sim.world.GetPosition(strong).y, 2.0f, 0.01f);
    EXPECT_TRUE(sim.world.IsBroken(weakWeld));
    EXPECT_LT(sim.world.GetPosition(weak).y, 0.0f) << "falls once broken";

    // Two bodies welded together fall as one and keep their offset.
    const BodyHandle a = sim.Box(Vec3(10.0f, 5.0f, 0.0f), Vec3(0.3f), {.angularDrag = 0.0f});
    const BodyHandle b = sim.Box(Vec3(11.0f, 5.5f, 0.0f), Vec3(0.3f), {.angularDrag = 0.0f});
    const JointHandle pair = sim.world.CreateFixedJoint({.bodyA = a, .bodyB = b});
    // Only a is pushed, so b can gain z only through the weld. The push is off the pair's centre
    // and may spin it, which is why the distance is compared and not the offset vector.
    sim.world.SetVelocity(a, Vec3(0.0f, 0.0f, 3.0f));
    sim.Step(30);
    EXPECT_NEAR(glm::length(sim.world.GetPosition(b) - sim.world.GetPosition(a)), glm::length(Vec3(1.0f, 0.5f, 0.0f)),
                0.02f);
    EXPECT_GT(sim.world.GetPosition(b).z, 0.2f) << "b is carried along";
    sim.world.DestroyBody(b);
    EXPECT_FALSE(sim.world.IsValid(pair)) << "a joint goes with either body";
    // The handle went stale with b, so destroying the joint again reports false.
    EXPECT_FALSE(sim.world.DestroyJoint(pair));
}

TEST(Joint, BadJointsAreRefused)
{
    SimContext sim;
    const BodyHandle ball = sim.Sphere(Vec3(0.0f, 2.0f, 0.0f), 0.2f);
    // A refused joint comes back as a handle that tests false.
    EXPECT_FALSE(sim.world.CreateHinge({.bodyA = sim.ground}));                           // static A
    EXPECT_FALSE(sim.world.CreateHinge({.bodyA = ball, .axis = Vec3(0.0f)}));             // no axis
    EXPECT_FALSE(sim.world.CreateFixedJoint({.bodyA = ball, .bodyB = ball}));             // itself
    EXPECT_FALSE(sim.world.CreateFixedJoint({.bodyA = ball, .bodyB = BodyHandle{9, 9}})); // stale B
    EXPECT_FALSE(sim.world.CreateFixedJoint({.bodyA = BodyHandle{}}));
}

TEST(HingeJoint, ADoorComponentTurnsAboutItsHingeWhenPushed)
{
    core::Engine engine;
    (void)modules::InstallOnly<PhysicsSystem>(engine, modules::Module::Physics);
    core::GameObject& door = engine.CreateObject("Door");
    door.GetTransform().SetPosition(Vec3(0.5f, 1.2f, 0.0f));
    Rigidbody* body = door.AddComponent<Rigidbody>();
    body->SetMass(20.0f);
    body->SetUseGravity(false);
    // SetSize takes full extents, while sim.Box takes half extents: this is the same 1 m wide door
    // as in the motor test.
    door.AddComponent<BoxCollider>()->SetSize(Vec3(1.0f, 2.0f, 0.1f));
    HingeJoint* hinge = door.AddComponent<HingeJoint>();
    // The anchor is relative to the door: 0.5 - 0.5 puts the hinge at world x = 0, the point the
    // final distance is measured from.
    hinge->SetAnchor(Vec3(-0.5f, 0.0f, 0.0f));
    hinge->SetAxis(Vec3(0.0f, 1.0f, 0.0f));
    engine.RunFrame(0.02f);
    ASSERT_TRUE(hinge->GetHandle());
    // The push is at the free edge, 1 m from the hinge, giving 200 N·m. Even one 0.02 s step of it
    // starts the door at roughly 0.6 rad/s, or about 0.3 rad over the 25 frames before drag.
    body->AddForceAtPosition(Vec3(0.0f, 0.0f, 200.0f), Vec3(1.0f, 1.2f, 0.0f), ForceMode::Force);
    for (int i = 0; i < 25; ++i)
    {
        engine.RunFrame(0.02f);
    }
    EXPECT_GT(std::abs(hinge->GetAngle()), 0.1f);
    EXPECT_NEAR(glm::length(door.GetTransform().GetPosition() - Vec3(0.0f, 1.2f, 0.0f)), 0.5f, 0.02f);
    EXPECT_FALSE(hinge->IsBroken());

    hinge->SetEnabled(false);
    EXPECT_FALSE(hinge->GetHandle());
    // With the only hinge gone, asking for an angle by handle gives 0 instead of failing.
    EXPECT_EQ(GetPhysics(engine)->GetWorld().GetHingeAngle(JointHandle{1, 1}), 0.0f);
}

} // namespace
} // namespace sf::physics
