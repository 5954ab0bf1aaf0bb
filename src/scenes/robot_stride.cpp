/*
 * Turns the animator's blend values into the rigid body's velocity and turn rate at each physics
 * step, using the two components that Awake finds on the same object.
 */
#include "scenes/robot_stride.h"

#include "engine/anim/animator.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "player/robo_transform_controler_kr41.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(RobotStride)

void RobotStride::Describe(Builder& c)
{
    c.Field("walkSpeed", &RobotStride::walkSpeed);
    c.Field("turnDegreesPerSecond", &RobotStride::turnDegreesPerSecond);
}

void RobotStride::Awake()
{
    m_animator = GetGameObject().GetComponent<anim::Animator>();
    m_body = GetGameObject().GetComponent<physics::Rigidbody>();
}

void RobotStride::FixedUpdate()
{
    // Leaves the body's motion untouched in fly mode, while it is kinematic, or if a component is
    // missing.
    if (!m_animator || !m_body || m_body->IsKinematic() || player::RoboTransformControler_KR41::flymode)
    {
        return;
    }
    const float forward = m_animator->GetFloat("vertical");
    const float turn = m_animator->GetFloat("horizontal");
    core::Transform& transform = GetGameObject().GetTransform();
    const core::Vec3 nose = transform.Forward();
    // Carries over the vertical speed; overwriting it with zero would cancel gravity's pull at
    // each step.
    const core::Vec3 fall(0.0f, m_body->GetVelocity().y, 0.0f);
    m_body->SetVelocity(glm::normalize(core::Vec3(nose.x, 0.0f, nose.z)) * (forward * walkSpeed) + fall);
    // A full push turns at 110 degrees per second, about 1.92 radians per second.
    m_body->SetAngularVelocity(core::Vec3(0.0f, turn * turnDegreesPerSecond * core::kDeg2Rad, 0.0f));
}

} // namespace sf::scenes
