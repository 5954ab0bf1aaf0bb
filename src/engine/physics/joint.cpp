/*
 * Turns joint settings into a joint of the physics world and keeps it matched to its bodies.
 * Setters store a value and raise a flag; the work happens in Sync, which PhysicsSystem::FixedStep
 * runs before the world steps. Sync compares the current body handles with those the joint was
 * made from and calls the derived class's Make when they differ.
 */
#include "engine/physics/joint.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sf::physics
{

SF_DEFINE_CLASS(Joint)
SF_DEFINE_CLASS(HingeJoint)
SF_DEFINE_CLASS(FixedJoint)

void Joint::Describe(Builder& /*c*/) {}
void HingeJoint::Describe(Builder& /*c*/) {}
void FixedJoint::Describe(Builder& /*c*/) {}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_connected.Get();
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    m_connected = body;
    Remake();
}

void Joint::SetBreakForce(float force)
{
    m_breakForce = force;
    Remake();
}

PhysicsWorld* Joint::World() const
{
    return m_system != nullptr ? &m_system->GetWorld() : nullptr;
}

void Joint::OnEnable()
{
    // With no physics system the component stays unregistered, so Sync is not called and OnDisable
    // returns early.
    m_system = GetPhysics(GetEngine());
    if (m_system != nullptr)
    {
        m_system->Register(*this);
    }
}

void Joint::OnDisable()
{
    if (m_system == nullptr)
    {
        return;
    }
    // Must come before m_system is cleared, because DestroyJoint reaches the world through it
    // without a null test.
    DestroyJoint();
    m_system->Unregister(*this);
    m_system = nullptr;
}

void Joint::Sync()
{
    PhysicsWorld& world = m_system->GetWorld();
    // Latched with |=, since IsBroken gives false for a handle that no longer resolves. OnDisable
    // leaves the flag set, so enabling the component again does not bring a broken joint back.
    m_broken |= world.IsBroken(m_joint);
    if (m_broken)
    {
        return;
    }
    const Rigidbody* own = GetGameObject().GetComponent<Rigidbody>();
    const BodyHandle a = own != nullptr ? own->GetBody() : BodyHandle{};
    const Rigidbody* connected = m_connected.Get();
    const BodyHandle b = connected != nullptr ? connected->GetBody() : BodyHandle{};
    // A connected body that is absent for now waits; it does not turn the joint into one with the world.
    const bool ready = a && (connected == nullptr || b);
    if (!m_remake && a == m_bodyA && b == m_bodyB && world.IsValid(m_joint))
    {
        return;
    }
    DestroyJoint();
    // Can be cleared even when the bodies are not ready: m_joint is null by now, so IsValid fails
    // and the next step tries again.
    m_remake = false;
    if (ready)
    {
        m_bodyA = a;
        m_bodyB = b;
        m_joint = Make(world, a, b);
    }
}

void Joint::DestroyJoint()
{
    // A null or stale handle is fine here; the world just returns false.
    m_system->GetWorld().DestroyJoint(m_joint);
    m_joint = {};
    m_bodyA = {};
    m_bodyB = {};
}

void HingeJoint::SetAnchor(const Vec3& anchor)
{
    m_anchor = anchor;
    Remake();
}

void HingeJoint::SetAxis(const Vec3& axis)
{
    m_axis = axis;
    Remake();
}

void HingeJoint::SetLimits(float lower, float upper)
{
    m_limited = true;
    m_lowerLimit = lower;
    m_upperLimit = upper;
    Remake();
}

void HingeJoint::ClearLimits()
{
    m_limited = false;
    Remake();
}

void HingeJoint::SetMotor(float speed, float maxTorque)
{
    m_motorSpeed = speed;
    m_maxMotorTorque = maxTorque;
    Remake();
}

float HingeJoint::GetAngle() const
{
    const PhysicsWorld* world = World();
    return world != nullptr ? world->GetHingeAngle(GetHandle()) : 0.0f;
}

JointHandle HingeJoint::Make(PhysicsWorld& world, BodyHandle a, BodyHandle b) const
{
    // Anchor and axis become world values only now, so both follow the object's pose at the moment
    // of making.
    const core::Transform& transform = GetTransform();
    return world.CreateHinge(HingeDesc{.bodyA = a,
                                       .bodyB = b,
                                       .anchor = transform.TransformPoint(m_anchor),
                                       .axis = transform.TransformDirection(m_axis),
                                       .limited = m_limited,
                                       .lowerLimit = m_lowerLimit,
                                       .upperLimit = m_upperLimit,
                                       .motorSpeed = m_motorSpeed,
                                       .maxMotorTorque = m_maxMotorTorque,
                                       .breakForce = GetBreakForce()});
}

JointHandle FixedJoint::Make(PhysicsWorld& world, BodyHandle a, BodyHandle b) const
{
    return world.CreateFixedJoint(FixedJointDesc{.bodyA = a, .bodyB = b, .breakForce = GetBreakForce()});
}

} // namespace sf::physics
