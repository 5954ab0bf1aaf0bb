/*
 * Steers a motor by writing its movementDirection, from the input axes in one script and from a
 * touch in the other, whose object also trails a target. Both look their motor up once in Start
 * and leave steering alone without one. The camera takes its offset there as well, so target has
 * to be set before.
 */
#include "droids/demo_player.h"

#include "droids/movement_motor.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"

#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{
namespace
{
using sf::core::Vec3;

constexpr float kFollowRate = 5.0f;
constexpr float kUnlimited = 1.0e6f;
} // namespace

SF_DEFINE_CLASS(DemoPlayer)

void DemoPlayer::Describe(Builder& /*c*/) {}

void DemoPlayer::Start()
{
    motor = GetGameObject().GetComponent<MovementMotor>();
}

void DemoPlayer::Update()
{
    if (!motor)
    {
        return;
    }
    const sf::core::Input& input = GetInput();
    Vec3 v = GetTransform().TransformDirection(Vec3(input.GetAxis("Horizontal"), 0.0f, input.GetAxis("Vertical")));
    // Drops any tilt of the body. The result is normalised below, so a diagonal is no faster than
    // a single axis and a half-pushed stick counts as full.
    v.y = 0.0f;
    motor->movementDirection = glm::dot(v, v) > 1e-8f ? glm::normalize(v) : Vec3(0.0f);
}

SF_DEFINE_CLASS(DemoCamera)

void DemoCamera::Describe(Builder& c)
{
    c.Field("target", &DemoCamera::target);
}

void DemoCamera::Start()
{
    if (target)
    {
        offset = GetTransform().GetPosition() - target->GetTransform().GetPosition();
        motor = target->GetComponent<MovementMotor>();
    }
}

void DemoCamera::FixedUpdate()
{
    if (target)
    {
        const Vec3 wanted = target->GetTransform().GetPosition() + offset;
        // Closes part of the gap per step, so the camera eases in: 5 times a delta of 0.02 is a
        // tenth of it.
        GetTransform().SetPosition(
            sf::core::Lerp(GetTransform().GetPosition(), wanted, kFollowRate * Time().deltaTime));
    }
}

void DemoCamera::Update()
{
    const sf::core::Input& input = GetInput();
    // Acts on the frame a touch starts; a held or dragged finger does not steer again.
    if (!target || !motor || input.GetTouchCount() == 0 || input.GetTouch(0).phase != sf::core::TouchPhase::Began)
    {
        return;
    }
    sf::core::GameObject* cameraObject = FindWithTag("MainCamera");
    const auto* camera = cameraObject != nullptr ? cameraObject->GetComponent<sf::render::Camera>() : nullptr;
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    if (camera == nullptr || physics == nullptr)
    {
        return;
    }
    const sf::render::Ray ray = camera->ScreenPointToRay(input.GetTouch(0).position);
    // Triggers are ignored so that a volume without a solid surface does not catch the tap.
    const auto hit =
        physics->Raycast(ray.origin, ray.direction, kUnlimited, {.triggers = sf::physics::TriggerQuery::Ignore});
    if (!hit)
    {
        return;
    }
    const Vec3 d = Vec3(hit->point.x, 0.0f, hit->point.z) - target->GetTransform().GetPosition();
    if (glm::dot(d, d) > 0.0f)
    {
        motor->movementDirection = glm::normalize(d);
    }
}

} // namespace Boltforge::IronMites
