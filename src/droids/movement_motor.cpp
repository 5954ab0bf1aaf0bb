/*
 * Turns the wished movement and facing directions into forces and spin on the rigidbody, and the
 * resulting motion into animation. The FixedUpdate methods steer the body; the Update methods read
 * position, spin and velocity back to roll the wheels and feed the animator. Body, Animator and
 * ReadyController keep the component they find and search again while the reference is empty.
 * Except in DemoMotor, FixedUpdate does nothing until the AI controller is ready.
 */
#include "droids/movement_motor.h"

#include "droids/ai.h"
#include "engine/anim/animator.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Boltforge::IronMites
{
namespace
{
using sf::physics::ForceMode;

constexpr Vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kZeroLengthSquared = 0.00001f * 0.00001f;
constexpr float kFastSpinSquared = 9.0f; // 3 radians per second
constexpr float kWallClimbSpeed = 50.0f; // metres per second gained per second while touching scenery

bool IsZero(const Vec3& v)
{
    return glm::dot(v, v) < kZeroLengthSquared;
}

float Heading(const sf::core::Transform& t)
{
    // fmod keeps the sign, so negative angles need the extra turn: 370 becomes 10, and -30 becomes
    // 330.
    const float y = std::fmod(t.GetEulerAngles().y, 360.0f);
    return y < 0.0f ? y + 360.0f : y;
}

bool ReadyController(sf::core::Ref<AI>& cached, sf::core::GameObject& body)
{
    if (!cached)
    {
        cached = body.GetComponentInChildren<AI>(true);
    }
    return cached && cached->IsReady();
}
} // namespace

void PushTowards(sf::physics::Rigidbody& body, const Vec3& direction, float speed, float snappyness)
{
    // The push grows with the gap between wished and actual velocity: wishing 5 along x while
    // moving at 2, with a snappyness of 50, accelerates by 150. The direction is not normalised,
    // so a shorter one means a slower wish.
    Vec3 delta = direction * speed - body.GetVelocity();
    if (body.GetUseGravity())
    {
        // Leaves falling to gravity; otherwise the push would brake the fall.
        delta.y = 0.0f;
    }
    body.AddForce(delta * snappyness, ForceMode::Acceleration);
}

SF_DEFINE_CLASS(MovementMotor)

void MovementMotor::Describe(Builder& c)
{
    // The wishes are members of the interface; the table names them on this class.
    Vec3 MovementMotor::*direction = &MovementMotor::movementDirection;
    Vec3 MovementMotor::*target = &MovementMotor::movementTarget;
    Vec3 MovementMotor::*facing = &MovementMotor::facingDirection;
    c.Field("movementDirection", direction);
    c.Field("movementTarget", target);
    c.Field("facingDirection", facing);
}

sf::physics::Rigidbody* MovementMotor::Body()
{
    if (!_rigidbody)
    {
        _rigidbody = GetGameObject().GetComponent<sf::physics::Rigidbody>();
    }
    return _rigidbody.Get();
}

SF_DEFINE_CLASS(FreeMovementMotor)

void FreeMovementMotor::Describe(Builder& c)
{
    c.Field("walkingSpeed", &FreeMovementMotor::walkingSpeed);
    c.Field("walkingSnappyness", &FreeMovementMotor::walkingSnappyness);
    c.Field("turningSmoothing", &FreeMovementMotor::turningSmoothing);
    c.Field("stopOnTurning", &FreeMovementMotor::stopOnTurning);
}

// Gives the signed angle from dirA to dirB around the axis. Both are first flattened onto the
// plane across the axis, so height differences do not count when the axis is up; a direction that
// vanishes there, or a zero axis, gives 0.
float FreeMovementMotor::AngleAroundAxis(const Vec3& dirA, const Vec3& dirB, const Vec3& axis)
{
    if (IsZero(axis))
    {
        return 0.0f;
    }
    const Vec3 n = glm::normalize(axis);
    const Vec3 a = dirA - n * glm::dot(dirA, n);
    const Vec3 b = dirB - n * glm::dot(dirB, n);
    if (IsZero(a) || IsZero(b))
    {
        return 0.0f;
    }
    const float angle = sf::core::Angle(a, b);
    // The cross product points along the axis for a positive turn: around up, from +z to +x is
    // positive and back is negative.
    return glm::dot(n, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

bool FreeMovementMotor::IsControllerReady()
{
    return ReadyController(_ai, GetGameObject());
}

sf::anim::Animator* FreeMovementMotor::Animator()
{
    if (!_animator)
    {
        _animator = GetGameObject().GetComponent<sf::anim::Animator>();
    }
    return _animator.Get();
}

void FreeMovementMotor::FixedUpdate()
{
    sf::physics::Rigidbody* body = Body();
    if (body == nullptr || !IsControllerReady())
    {
        return;
    }
    const Vec3 spin = body->GetAngularVelocity();
    // With stopOnTurning, a spin of 3 radians per second or more suspends the push; the body keeps
    // the velocity it has.
    if (!stopOnTurning || glm::dot(spin, spin) < kFastSpinSquared)
    {
        PushTowards(*body, movementDirection, walkingSpeed, walkingSnappyness);
    }
    // A facing wish wins; without one the droid looks where it is going.
    Vec3 facing = IsZero(facingDirection) ? movementDirection : facingDirection;
    if (IsZero(facing))
    {
        // Without any wish the spin is cleared, or the last turn would carry on.
        body->SetAngularVelocity(Vec3(0.0f));
        return;
    }
    const float angle = AngleAroundAxis(GetTransform().Forward(), facing, kUp);
    // Set directly rather than as a torque: the spin shrinks with the remaining angle, so the turn
    // eases out, and any tilting spin is wiped at each step.
    body->SetAngularVelocity(kUp * angle * turningSmoothing);
}

void FreeMovementMotor::OnDisable()
{
    // Disabling ends the steering, so the body is halted here rather than left to drift.
    if (sf::physics::Rigidbody* body = Body())
    {
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
}

SF_DEFINE_CLASS(WheelerMovementMotor)

void WheelerMovementMotor::Describe(Builder& c)
{
    c.Field("horizontalAxisScale", &WheelerMovementMotor::horizontalAxisScale);
    c.Field("verticalAxisScale", &WheelerMovementMotor::verticalAxisScale);
    c.Field("rightWheel", &WheelerMovementMotor::rightWheel);
    c.Field("leftWheel", &WheelerMovementMotor::leftWheel);
    c.Field("wheelMoveSpeed", &WheelerMovementMotor::wheelMoveSpeed);
    c.Field("wheelTurnSpeed", &WheelerMovementMotor::wheelTurnSpeed);
}

void WheelerMovementMotor::Start()
{
    // Gives the first Update a baseline, so it does not count the way to the starting place as
    // travel.
    oldPosition = GetTransform().GetPosition();
    oldAngle = Heading(GetTransform());
}

void WheelerMovementMotor::Update()
{
    if (!IsControllerReady())
    {
        return;
    }
    const sf::core::Transform& t = GetTransform();
    const Vec3 forward = t.Forward();
    // Only movement along the forward axis rolls the wheels. Facing +z, a step of (0.3, 0, -0.4)
    // leaves 0.4 of travel with a sense of -1.
    const Vec3 travel = forward * glm::dot(t.GetPosition() - oldPosition, forward);
    const float distance = glm::length(travel);
    const float sense = distance > 0.0f && glm::dot(travel, forward) < 0.0f ? -1.0f : 1.0f;
    const float heading = Heading(t);
    const float turned = heading - oldAngle;
    // Rolling turns both wheels alike, while turning drives them apart: on the spot, 10 degrees at
    // a wheelTurnSpeed of 2 give -20 here and +20 on the left.
    if (rightWheel)
    {
        rightWheel->GetTransform().Rotate(Vec3(1.0f, 0.0f, 0.0f),
                                          sense * distance * wheelMoveSpeed - turned * wheelTurnSpeed, false);
    }
    if (leftWheel)
    {
        leftWheel->GetTransform().Rotate(Vec3(1.0f, 0.0f, 0.0f),
                                         sense * distance * wheelMoveSpeed + turned * wheelTurnSpeed, false);
    }
    oldAngle = heading;
    oldPosition = t.GetPosition();
    sf::physics::Rigidbody* body = Body();
    if (sf::anim::Animator* animator = Animator(); animator != nullptr && body != nullptr)
    {
        animator->SetFloat("horizontal", body->GetAngularVelocity().y * horizontalAxisScale);
        animator->SetFloat("vertical", glm::length(body->GetVelocity()) * verticalAxisScale);
    }
}

SF_DEFINE_CLASS(WalkerMovementMotor)

void WalkerMovementMotor::Describe(Builder& c)
{
    c.Operation("DoJump", &WalkerMovementMotor::DoJump);
    c.Field("horizontalAxisScale", &WalkerMovementMotor::horizontalAxisScale);
    c.Field("verticalAxisScale", &WalkerMovementMotor::verticalAxisScale);
    c.Field("jumpForce", &WalkerMovementMotor::jumpForce);
}

void WalkerMovementMotor::Update()
{
    sf::physics::Rigidbody* body = Body();
    sf::anim::Animator* animator = Animator();
    if (body == nullptr || animator == nullptr || !IsControllerReady())
    {
        return;
    }
    animator->SetFloat("turn", horizontalScaleCurve.Evaluate(body->GetAngularVelocity().y));
    // Local axes separate walking forward from sidestepping, whichever way the droid faces in the
    // world.
    const Vec3 local = GetTransform().InverseTransformDirection(body->GetVelocity());
    animator->SetFloat("vertical", local.z * verticalAxisScale);
    animator->SetFloat("horizontal", local.x * horizontalAxisScale);
}

void WalkerMovementMotor::DoJump()
{
    if (sf::physics::Rigidbody* body = Body())
    {
        body->AddForce(Vec3(0.0f, jumpForce, 0.0f), ForceMode::Impulse);
    }
    grounded = false;
}

void WalkerMovementMotor::OnCollisionEnter(const sf::physics::Collision& /*collision*/)
{
    // Contacts on the ground are ignored; the first one after DoJump counts as the landing,
    // whatever it touches.
    if (grounded)
    {
        return;
    }
    if (sf::anim::Animator* animator = Animator())
    {
        animator->SetTrigger("land");
    }
    grounded = true;
}

SF_DEFINE_CLASS(HoverMovementMotor)

void HoverMovementMotor::Describe(Builder& c)
{
    c.Field("hoverHeight", &HoverMovementMotor::hoverHeight);
    c.Field("flyingSpeed", &HoverMovementMotor::flyingSpeed);
    c.Field("flyingSnappyness", &HoverMovementMotor::flyingSnappyness);
    c.Field("turn", &HoverMovementMotor::turn);
    c.Field("turningSpeed", &HoverMovementMotor::turningSpeed);
    c.Field("turningSnappyness", &HoverMovementMotor::turningSnappyness);
    c.Field("bankingAmount", &HoverMovementMotor::bankingAmount);
}

bool HoverMovementMotor::IsControllerReady()
{
    return ReadyController(_ai, GetGameObject());
}

void HoverMovementMotor::FixedUpdate()
{
    sf::physics::Rigidbody* body = Body();
    if (body == nullptr || !IsControllerReady())
    {
        return;
    }
    const float dt = Time().deltaTime;
    const sf::core::Transform& t = GetTransform();
    Vec3 wanted = movementDirection * flyingSpeed;
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    if (physics != nullptr && physics->Raycast(t.GetPosition(), -kUp, hoverHeight,
                                               {.triggers = sf::physics::TriggerQuery::Ignore, .ignore = body}))
    {
        // Ground within hoverHeight adds a little climb to the wish: 0.1 at a step of 0.02 and a
        // flyingSpeed of 5.
        wanted.y += dt * flyingSpeed;
    }
    body->AddForce((wanted - body->GetVelocity()) * flyingSnappyness, ForceMode::Acceleration);
    const Vec3 facing = IsZero(facingDirection) ? movementDirection : facingDirection;
    if (!turn || IsZero(facing))
    {
        return;
    }
    const sf::core::Quat towards = sf::core::LookRotation(glm::normalize(facing)) * glm::inverse(t.GetRotation());
    float angle = glm::degrees(glm::angle(towards));
    // Takes the short way round: 270 degrees becomes -90.
    if (angle > 180.0f)
    {
        angle -= 360.0f;
    }
    const Vec3 axis = glm::axis(towards);
    // Limits each axis on its own, not the length: with a turningSpeed of 3, (0, 40, -2) becomes
    // (0, 3, -2).
    const Vec3 wantedTurn = glm::clamp(axis * angle, Vec3(-turningSpeed), Vec3(turningSpeed));
    // Positive when moving left, negative when moving right, so the added torque leans the droid
    // into the movement.
    const float bank = glm::dot(movementDirection, -t.Right());
    body->AddTorque((wantedTurn - body->GetAngularVelocity()) * turningSnappyness + t.Forward() * bank * bankingAmount);
}

void HoverMovementMotor::OnCollisionStay(const sf::physics::Collision& collision)
{
    sf::physics::Rigidbody* body = Body();
    // Contacts with another rigidbody give no lift; only scenery without one does.
    if (collision.rigidbody != nullptr || body == nullptr || !IsControllerReady())
    {
        return;
    }
    // A step of 0.02 seconds adds 1 metre per second upwards, so the droid climbs for as long as
    // the contact lasts.
    body->SetVelocity(body->GetVelocity() + Vec3(0.0f, Time().fixedDeltaTime * kWallClimbSpeed, 0.0f));
}

SF_DEFINE_CLASS(DemoMotor)

void DemoMotor::Describe(Builder& c)
{
    c.Field("walkingSpeed", &DemoMotor::walkingSpeed);
    c.Field("walkingSnappyness", &DemoMotor::walkingSnappyness);
}

void DemoMotor::FixedUpdate()
{
    if (sf::physics::Rigidbody* body = Body())
    {
        PushTowards(*body, movementDirection, walkingSpeed, walkingSnappyness);
    }
}

} // namespace Boltforge::IronMites
