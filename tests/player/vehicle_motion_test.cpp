// The arcade driving model, step by step at the 50 Hz physics rate.

#include "platform/vehicle_controller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sf::platform
{
namespace
{

constexpr float kStep = 0.02f;

// Holds the same controls for the whole drive and feeds each step's speed into the next, so a
// result depends only on the tuning, the starting speed and the time. A fraction of a step left at
// the end is dropped.
float Drive(const DriveControls& controls, float seconds, float speed = 0.0f)
{
    const VehicleTuning tuning;
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
    {
        speed = StepVehicleMotion(tuning, speed, controls, kStep).speed;
    }
    return speed;
}

TEST(VehicleMotion, PedalsAccelerateBrakeAndReverse)
{
    const VehicleTuning tuning;
    // One second at full throttle from rest gains the acceleration times 1 s, so the two numbers
    // match.
    EXPECT_NEAR(Drive({.throttle = 1.0f}, 1.0f), tuning.acceleration, 0.01f);
    EXPECT_FLOAT_EQ(Drive({.throttle = 1.0f}, 20.0f), tuning.topSpeed) << "held at top speed";
    EXPECT_NEAR(Drive({.brake = 1.0f}, 0.84f, 20.0f), 0.0f, 0.3f) << "the brake stops a 20 m/s roll in 0.84 s";
    // Held past standstill, the brake pedal drives the car backwards, up to the reverse limit.
    EXPECT_FLOAT_EQ(Drive({.brake = 1.0f}, 10.0f), -tuning.reverseSpeed);
    EXPECT_FLOAT_EQ(Drive({}, 20.0f, 20.0f), 0.0f) << "coasting rolls to a stop";
    // The handbrake must outweigh full throttle.
    EXPECT_LT(Drive({.throttle = 1.0f, .handbrake = true}, 1.0f, 20.0f), 20.0f);
}

TEST(VehicleMotion, SteeringDependsOnSpeed)
{
    const VehicleTuning tuning;
    auto yaw = [&](float speed, float steer)
    { return StepVehicleMotion(tuning, speed, {.steer = steer}, kStep).yawDegreesPerSecond; };
    EXPECT_FLOAT_EQ(yaw(0.0f, 1.0f), 0.0f) << "a car at rest does not turn on the spot";
    // The turn rate is higher at fullSteerSpeed than on either side of it, at a 2 m/s crawl or
    // just under top speed.
    EXPECT_GT(yaw(tuning.fullSteerSpeed, 1.0f), yaw(2.0f, 1.0f));
    EXPECT_GT(yaw(tuning.fullSteerSpeed, 1.0f), yaw(tuning.topSpeed - 0.1f, 1.0f)) << "gentler at top speed";
    EXPECT_LT(yaw(tuning.fullSteerSpeed, -1.0f), 0.0f);
    EXPECT_LT(yaw(-5.0f, 1.0f), 0.0f) << "reversing turns the other way";
}

} // namespace
} // namespace sf::platform
