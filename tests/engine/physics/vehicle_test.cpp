/*
 * Drives a simulated car through the engine's frame loop and checks how it settles, accelerates,
 * brakes, steers, holds on a slope and is righted. Each test builds its own CarScene, lets the car
 * drop onto its wheels where that matters, sets the controls and runs a number of frames before
 * reading the vehicle's state. Controls stay in force until they are set again, so one call covers
 * a whole run. Bounds are loose because the results come out of a simulation.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/modules/engine_modules.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sf::physics
{
namespace
{

using core::GameObject;

// At this frame time 50 frames are one second, which is how the frame counts below are to be read.
constexpr float kDt = 0.02f;
constexpr float kMass = 1200.0f;

// A four-wheeled car on a ground plate; rear-wheel drive, front steering, handbrake on the rear axle.
class CarScene
{
  public:
    explicit CarScene(float groundPitchDegrees = 0.0f)
    {
        (void)modules::InstallOnly<PhysicsSystem>(engine, modules::Module::Physics);
        GameObject& ground = engine.CreateObject("Ground");
        ground.GetTransform().SetRotation(core::Euler(groundPitchDegrees, 0.0f, 0.0f));
        // Moves the plate down its own up axis by half its thickness, so that its top passes
        // through the world origin at any pitch. The car can then be placed 1 m along the same
        // axis, with the same rotation.
        ground.GetTransform().SetPosition(ground.GetTransform().Up() * -0.5f);
        ground.AddComponent<BoxCollider>()->SetSize(Vec3(400.0f, 1.0f, 400.0f));

        car = &engine.CreateObject("Car");
        car->GetTransform().SetRotation(ground.GetTransform().GetRotation());
        car->GetTransform().SetPosition(ground.GetTransform().Up() * 1.0f);
        body = car->AddComponent<Rigidbody>();
        body->SetMass(kMass);
        car->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 0.6f, 4.0f));
        vehicle = car->AddComponent<Vehicle>();
        VehicleDesc desc;
        // The loop order fixes the wheel indices the tests use: 0 and 1 are front left and right,
        // 2 and 3 rear left and right. Changing it would make the checks on wheels 0 and 2 look at
        // other axles.
        for (const float z : {1.4f, -1.4f})
        {
            for (const float x : {-0.85f, 0.85f})
            {
                const bool front = z > 0.0f;
                desc.wheels.push_back(WheelDesc{.connection = Vec3(x, -0.2f, z),
                                                .radius = 0.35f,
                                                .steered = front,
                                                .driven = !front,
                                                .handbrake = !front});
            }
        }
        desc.antiRollStiffness = 20000.0f;
        vehicle->SetDesc(desc);
    }

    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            engine.RunFrame(kDt);
        }
    }

    Vec3 Position() const { return car->GetTransform().GetPosition(); }
    Vec3 Forward() const { return car->GetTransform().Forward(); }

    core::Engine engine;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    Vehicle* vehicle = nullptr;
};

TEST(Vehicle, SettlesOnItsWheelsWithEveryWheelTouching)
{
    CarScene scene;
    scene.Run(100);
    ASSERT_TRUE(scene.vehicle->GetHandle());
    EXPECT_TRUE(scene.vehicle->IsGrounded());
    for (size_t i = 0; i < scene.vehicle->GetWheelCount(); ++i)
    {
        const WheelState wheel = scene.vehicle->GetWheel(i);
        EXPECT_TRUE(wheel.inContact) << "wheel " << i;
        // Loaded springs are shorter than their rest length but not bottomed out.
        EXPECT_LT(wheel.suspensionLength, 0.3f) << "wheel " << i;
        EXPECT_GT(wheel.suspensionLength, 0.1f) << "wheel " << i;
    }
    EXPECT_NEAR(scene.vehicle->GetSpeed(), 0.0f, 0.05f);
    EXPECT_FALSE(scene.vehicle->IsUpsideDown());
}

TEST(Vehicle, ThrottleDrivesForwardAndTheWheelsRollForward)
{
    CarScene scene;
    scene.Run(50);
    const Vec3 start = scene.Position();
    // The flat scene leaves the car facing +Z, so progress is measured along that axis and x
    // should hardly change.
    scene.vehicle->SetControls({.throttle = 1.0f});
    scene.Run(150);
    const float speed = scene.vehicle->GetSpeed();
    EXPECT_GT(speed, 5.0f);
    EXPECT_NEAR(scene.vehicle->GetSpeedKmh(), speed * 3.6f, 1e-3f);
    EXPECT_GT(glm::dot(scene.Position() - start, Vec3(0.0f, 0.0f, 1.0f)), 10.0f);
    // Wheel 2 is on the driven rear axle.
    EXPECT_GT(scene.vehicle->GetWheel(2).spin, 0.0f);
    EXPECT_NEAR(scene.Position().x, start.x, 0.5f) << "drives straight";

    // The car is still rolling forward here, so the 8 s must cover both stopping and picking up
    // speed backwards. Speed is signed, which is what tells the two apart.
    scene.vehicle->SetControls({.throttle = -1.0f});
    scene.Run(400);
    EXPECT_LT(scene.vehicle->GetSpeed(), -2.0f) << "full reverse ends up going backwards";
}

TEST(Vehicle, BrakeStopsTheCarSoonerThanRolling)
{
    // Counts the frames from the change of controls until the car is nearly still. Both runs share
    // the same lead-up, so they start from the same state. The limit of 3000 frames ends the loop
    // if the car keeps rolling, and is still high enough to satisfy the comparison below: braking
    // stays under 150, and three times that is 450.
    const auto stoppingSteps = [](const VehicleControls& afterThrottle)
    {
        CarScene scene;
        scene.Run(50);
        scene.vehicle->SetControls({.throttle = 1.0f});
        scene.Run(150);
        scene.vehicle->SetControls(afterThrottle);
        int steps = 0;
        while (scene.vehicle->GetSpeed() > 0.1f && steps < 3000)
        {
            scene.Run(1);
            ++steps;
        }
        return steps;
    };
    const int braking = stoppingSteps({.brake = 1.0f});
    const int rolling = stoppingSteps({});
    EXPECT_LT(braking, 150) << "full brake stops from speed within 3 s";
    EXPECT_LT(braking * 3, rolling);
}

TEST(Vehicle, SteeringRightTurnsRightAndLeftTurnsLeft)
{
    // Multiplying by steer lets one set of bounds serve both sides: a left turn that ends at x =
    // -2 gives -2 * -1 = 2.
    for (const float steer : {1.0f, -1.0f})
    {
        CarScene scene;
        scene.Run(50);
        scene.vehicle->SetControls({.throttle = 0.4f, .steer = steer});
        scene.Run(100);
        // +X is right of a car facing +Z.
        EXPECT_GT(scene.Forward().x * steer, 0.2f) << "steer " << steer;
        EXPECT_GT(scene.Position().x * steer, 0.5f) << "steer " << steer;
        EXPECT_GT(scene.vehicle->GetWheel(0).steerAngle * steer, 0.0f) << "front wheel turned";
        EXPECT_EQ(scene.vehicle->GetWheel(2).steerAngle, 0.0f) << "rear wheel not steered";
        EXPECT_FALSE(scene.vehicle->IsUpsideDown());
    }
}

TEST(Vehicle, HandbrakeHoldsTheCarOnASlope)
{
    const auto driftAfterSettling = [](bool handbrake)
    {
        CarScene scene(-12.0f); // nose up the slope
        // Set before the first frame, so the car settles with the handbrake already on or off.
        // Movement while settling is left out, and only the 4 s after it count.
        scene.vehicle->SetControls({.handbrake = handbrake});
        scene.Run(100);
        const Vec3 settled = scene.Position();
        scene.Run(200);
        return glm::length(scene.Position() - settled);
    };
    EXPECT_LT(driftAfterSettling(true), 0.05f);
    EXPECT_GT(driftAfterSettling(false), 1.0f) << "without it the car rolls back";
}

TEST(Vehicle, RightingPutsAnUpsideDownCarBackOnItsWheels)
{
    CarScene scene;
    // Rolled onto its roof and yawed by 90 degrees, so that it faces along the x axis. Righting
    // that simply reset the rotation would leave Forward().x at 0 and fail the last check; the
    // absolute value accepts either way along the axis.
    scene.car->GetTransform().SetRotation(core::Euler(0.0f, 90.0f, 180.0f));
    scene.Run(100);
    ASSERT_TRUE(scene.vehicle->IsUpsideDown());
    EXPECT_FALSE(scene.vehicle->IsGrounded());
    scene.vehicle->Right();
    scene.Run(100);
    EXPECT_FALSE(scene.vehicle->IsUpsideDown());
    EXPECT_TRUE(scene.vehicle->IsGrounded());
    EXPECT_NEAR(std::abs(scene.Forward().x), 1.0f, 0.05f) << "heading kept";
}

TEST(Vehicle, GoesWithItsBodyAndComesBackWithIt)
{
    CarScene scene;
    scene.Run(10);
    ASSERT_TRUE(scene.vehicle->GetHandle());
    // The vehicle follows its body's state in the next frame, hence a frame after each switch.
    // Without a handle the speed reads exactly 0.
    scene.body->SetEnabled(false);
    scene.Run(1);
    EXPECT_FALSE(scene.vehicle->GetHandle());
    EXPECT_EQ(scene.vehicle->GetSpeed(), 0.0f);
    scene.body->SetEnabled(true);
    scene.Run(1);
    EXPECT_TRUE(scene.vehicle->GetHandle());
}

} // namespace
} // namespace sf::physics
