/*
 * Pushes, spins and wakes bodies in the Bullet simulation by handle. The force methods resolve the
 * handle first and do nothing when it is stale or the body is not dynamic. AddForce and AddTorque
 * do the actual work by mode, while AddForceAtPosition and AddExplosionForce reduce their input to
 * calls on them.
 */
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <cmath>

namespace sf::physics
{

using detail::Body;
using detail::FromBt;
using detail::ToBt;

void PhysicsWorld::AddForce(BodyHandle handle, const Vec3& force, ForceMode mode)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    btRigidBody& rigid = *body->rigid;
    // A sleeping body is not integrated, so it must wake for the push to show.
    rigid.activate(true);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyCentralForce(ToBt(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by mass again: 3 m/s² on a 2 kg body goes in as 6 N.
        rigid.applyCentralForce(ToBt(force) * body->mass);
        break;
    case ForceMode::Impulse:
        rigid.applyCentralImpulse(ToBt(force));
        break;
    case ForceMode::VelocityChange:
        // Setting a velocity bypasses the linear factor that Bullet applies to forces, so it is
        // multiplied in here to keep locked axes still.
        rigid.setLinearVelocity(rigid.getLinearVelocity() + ToBt(force) * rigid.getLinearFactor());
        break;
    }
}

void PhysicsWorld::AddForceAtPosition(BodyHandle handle, const Vec3& force, const Vec3& worldPoint, ForceMode mode)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    btRigidBody& rigid = *body->rigid;
    // Lever arm from the centre of mass: 10 N along Z applied 2 m out along X gives a torque of
    // -20 about Y.
    const btVector3 arm = ToBt(worldPoint) - rigid.getCenterOfMassPosition();
    AddForce(handle, force, mode);
    AddTorque(handle, FromBt(arm.cross(ToBt(force))), mode);
}

void PhysicsWorld::AddTorque(BodyHandle handle, const Vec3& torque, ForceMode mode)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    btRigidBody& rigid = *body->rigid;
    rigid.activate(true);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyTorque(ToBt(torque));
        break;
    case ForceMode::Acceleration:
        // Inertia-free: Step() adds it to the angular velocity over the step.
        body->pendingAngularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        rigid.applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
        rigid.setAngularVelocity(rigid.getAngularVelocity() + ToBt(torque) * rigid.getAngularFactor());
        break;
    }
}

void PhysicsWorld::AddExplosionForce(BodyHandle handle, float force, const Vec3& center, float radius,
                                     float upwardsModifier, ForceMode mode)
{
    const Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    // Lowering the origin only tilts the push upwards: a body 3 m to the side with a modifier of 4
    // is pushed along (0.6, 0.8). Range and falloff still use the true centre.
    const Vec3 origin = center - Vec3(0.0f, upwardsModifier, 0.0f);
    const Vec3 position = FromBt(body->rigid->getCenterOfMassPosition());
    const Vec3 offset = position - origin;
    const float distance = glm::length(offset);
    if (radius > 0.0f && glm::length(position - center) > radius)
    {
        return;
    }
    // Linear falloff: 4 m from the centre with radius 10 leaves 0.6 of the force. A radius of zero
    // or less means no limit and full force.
    const float falloff = radius > 0.0f ? 1.0f - std::min(1.0f, glm::length(position - center) / radius) : 1.0f;
    // A body sitting exactly on the blast is pushed straight up.
    const Vec3 direction = distance > 1e-6f ? offset / distance : Vec3(0.0f, 1.0f, 0.0f);
    AddForce(handle, direction * (force * falloff), mode);
}

void PhysicsWorld::WakeUp(BodyHandle handle)
{
    if (Body* body = m_state->Resolve(handle))
    {
        body->rigid->activate(true);
    }
}

bool PhysicsWorld::IsSleeping(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    // False also covers stale handles and bodies that are not dynamic.
    return body != nullptr && body->type == BodyType::Dynamic && !body->rigid->isActive();
}

} // namespace sf::physics
