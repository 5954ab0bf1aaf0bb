// A following camera is brought in front of a wall that would hide its target, never stopped by the target itself.

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "platform/camera_clearance.h"

#include <gtest/gtest.h>

#include <memory>

namespace sf::platform
{
namespace
{

TEST(CameraClearance, AWallBetweenTargetAndCameraBringsTheCameraInFrontOfIt)
{
    core::Engine engine;
    engine.AddSubsystem(std::make_unique<physics::PhysicsSystem>());
    core::GameObject& car = engine.CreateObject("car");
    car.AddComponent<physics::BoxCollider>()->SetSize(core::Vec3(2.0f, 2.0f, 4.0f));
    car.AddComponent<physics::Rigidbody>()->SetUseGravity(false);
    core::GameObject& wall = engine.CreateObject("Wall");
    wall.GetTransform().SetPosition(core::Vec3(0.0f, 0.0f, -6.0f));
    wall.AddComponent<physics::BoxCollider>()->SetSize(core::Vec3(20.0f, 20.0f, 1.0f));
    engine.RunFrame(0.02f);

    const core::Vec3 lookAt(0.0f, 1.0f, 0.0f);
    const core::Vec3 behindTheWall = ClearCameraPlace(car, lookAt, core::Vec3(0.0f, 1.0f, -10.0f));
    EXPECT_NEAR(behindTheWall.z, -5.5f + kCameraWallGap, 1e-3f);
    EXPECT_NEAR(behindTheWall.y, 1.0f, 1e-3f);

    const core::Vec3 clear(3.0f, 4.0f, 5.0f);
    EXPECT_EQ(ClearCameraPlace(car, lookAt, clear), clear) << "nothing in between, and the car's own box is no wall";
}

} // namespace
} // namespace sf::platform
