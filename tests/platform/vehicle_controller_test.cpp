// The driver's mapping from pedals and stick to the raycast vehicle's inputs.

#include "platform/vehicle_controller.h"

#include <gtest/gtest.h>

namespace sf::platform
{
namespace
{

TEST(DriveMapping, PedalsDriveBrakeAndReverse)
{
    const VehicleTuning tuning;
    struct Row
    {
        const char* name;
        float speed;
        DriveControls controls;
        float throttle;
        float brake;
    };
    const Row rows[] = {
        {"throttle from rest", 0.0f, {.throttle = 1.0f}, 1.0f, 0.0f},
        {"throttle cut at top speed", tuning.topSpeed, {.throttle = 1.0f}, 0.0f, 0.0f},
        {"brake while rolling forward", 10.0f, {.brake = 0.7f}, 0.0f, 0.7f},
        {"brake at rest reverses", 0.0f, {.brake = 1.0f}, -1.0f, 0.0f},
        {"reversing cut at reverse speed", -tuning.reverseSpeed, {.brake = 1.0f}, 0.0f, 0.0f},
        {"throttle while reversing brakes", -5.0f, {.throttle = 1.0f}, 0.0f, 1.0f},
        {"no pedal rolls to a stop", 10.0f, {}, 0.0f, tuning.rollingBrake},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const physics::VehicleControls out = MapDriveControls(tuning, row.speed, row.controls);
        EXPECT_FLOAT_EQ(out.throttle, row.throttle);
        EXPECT_FLOAT_EQ(out.brake, row.brake);
    }
    EXPECT_TRUE(MapDriveControls(tuning, 10.0f, {.handbrake = true}).handbrake);
}

TEST(DriveMapping, SteeringIsGentlerAtSpeed)
{
    const VehicleTuning tuning;
    auto steer = [&](float speed) { return MapDriveControls(tuning, speed, {.steer = 1.0f}).steer; };
    EXPECT_FLOAT_EQ(steer(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(steer(tuning.fullSteerSpeed), 1.0f);
    EXPECT_FLOAT_EQ(steer(tuning.topSpeed), tuning.topSpeedSteerFactor);
    EXPECT_LT(steer(20.0f), 1.0f);
    EXPECT_GT(steer(20.0f), tuning.topSpeedSteerFactor);
    EXPECT_FLOAT_EQ(MapDriveControls(tuning, -20.0f, {.steer = -1.0f}).steer, -steer(20.0f));
}

} // namespace
} // namespace sf::platform
