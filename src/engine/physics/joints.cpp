/*
 * Builds Bullet constraints for hinges and fixed joints and keeps each in a JointRecord that owns
 * it, found by handle. Creation checks the bodies, fills a record and passes it to AddJoint, which
 * hands Bullet a raw pointer to the constraint. A constraint must therefore leave the Bullet world
 * before its record is destroyed. PrepareJoints turns forces and torques into impulses for the
 * length of a step.
 */
#include "engine/core/log.h"
#include "engine/physics/internal/world_state.h"

#include <cmath>

namespace sf::physics
{

using detail::JointRecord;
using detail::ToBt;

namespace
{

// Bullet's stand-in for the world, for joints with no second body.
btRigidBody& RigidOf(detail::Body* body)
{
    return body != nullptr ? *body->rigid : btTypedConstraint::getFixedBody();
}

// Body A is required and not static; body B is the world (null) or another live body.
bool BodiesValid(const detail::WorldState& s, BodyHandle a, BodyHandle b)
{
    const detail::Body* bodyA = s.Resolve(a);
    // A null b passes as the world, while a stale b is refused. Joining a body to itself is
    // refused too.
    return bodyA != nullptr && bodyA->type != BodyType::Static && (!b || (s.Resolve(b) != nullptr && a != b));
}

void ReportBadJoint(const char* kind, BodyHandle a, BodyHandle b)
{
    Log(LogLevel::Error, "physics.bad-joint",
        "physics: {} not made (bodies {} and {}): give it a live dynamic or kinematic body A, a live other body B "
        "or none (the world), and a non-zero axis",
        kind, a.index1, b.index1);
}

} // namespace

namespace detail
{

void WorldState::PrepareJoints(float dt)
{
    joints.ForEach(
        [&](JointHandle, std::unique_ptr<JointRecord>& joint)
        {
            // Bullet compares the impulse of one step with this threshold, so the force is
            // multiplied by dt: 600 N at a step of 1/60 s gives 10 N·s. An infinite force stays
            // infinite and does not break.
            joint->constraint->setBreakingImpulseThreshold(joint->breakForce * dt);
            if (joint->hinge != nullptr && joint->maxMotorTorque > 0.0f)
            {
                // The motor limit is an impulse as well: 120 N·m at 1/60 s becomes 2 N·m·s.
                joint->hinge->enableAngularMotor(true, joint->motorSpeed, joint->maxMotorTorque * dt);
            }
        });
}

void WorldState::DropJointsOf(BodyHandle body)
{
    // Handles are collected first, because destroying records inside ForEach would change the
    // table while it is being walked.
    std::vector<JointHandle> attached;
    joints.ForEach(
        [&](JointHandle handle, std::unique_ptr<JointRecord>& joint)
        {
            if (joint->bodyA == body || joint->bodyB == body)
            {
                attached.push_back(handle);
            }
        });
    for (const JointHandle handle : attached)
    {
        world.removeConstraint((*joints.Get(handle))->constraint.get());
        joints.Destroy(handle);
    }
}

} // namespace detail

namespace
{

// Files a made constraint: the two bodies stop colliding with each other while it holds.
JointHandle AddJoint(detail::WorldState& s, std::unique_ptr<JointRecord> record)
{
    // Taken before the move, which leaves record empty. It is used only if the table accepted the
    // record.
    btTypedConstraint* constraint = record->constraint.get();
    const JointHandle handle = s.joints.Create(std::move(record));
    if (handle)
    {
        s.world.addConstraint(constraint, true);
        // Wakes body A even if it was asleep, so the new constraint acts on it from the next step.
        constraint->getRigidBodyA().activate(true);
    }
    return handle;
}

} // namespace

JointHandle PhysicsWorld::CreateHinge(const HingeDesc& desc)
{
    detail::WorldState& s = *m_state;
    // Written as a negated comparison so that a NaN length is refused along with zero; normalising
    // either would give a useless axis.
    if (!BodiesValid(s, desc.bodyA, desc.bodyB) || !(glm::length(desc.axis) > 0.0f))
    {
        ReportBadJoint("hinge", desc.bodyA, desc.bodyB);
        return {};
    }
    btRigidBody& a = RigidOf(s.Resolve(desc.bodyA));
    btRigidBody& b = RigidOf(s.Resolve(desc.bodyB));
    // One world frame on the axis (its Z), seen from each body, so that the angle starts at 0.
    const btVector3 axis = ToBt(glm::normalize(desc.axis));
    btVector3 side;
    btVector3 up;
    btPlaneSpace1(axis, side, up);
    // The arguments go row by row, so side, up and axis form the columns. For axis (0, 1, 0)
    // Bullet gives side (-1, 0, 0) and up (0, 0, 1), a right-handed frame whose Z is the axis.
    btMatrix3x3 basis(side.x(), up.x(), axis.x(), side.y(), up.y(), axis.y(), side.z(), up.z(), axis.z());
    const btTransform frame(basis, ToBt(desc.anchor));
    auto hinge = std::make_unique<btHingeConstraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                     b.getWorldTransform().inverse() * frame);
    if (desc.limited)
    {
        hinge->setLimit(desc.lowerLimit, desc.upperLimit);
    }
    auto record = std::make_unique<JointRecord>();
    record->bodyA = desc.bodyA;
    record->bodyB = desc.bodyB;
    record->breakForce = desc.breakForce;
    // A negative torque counts as 0, which PrepareJoints reads as no motor.
    record->maxMotorTorque = std::max(0.0f, desc.maxMotorTorque);
    record->motorSpeed = desc.motorSpeed;
    // Borrowed pointer to the same object that constraint owns, taken before the move below. It
    // stays null for fixed joints, which is how PrepareJoints and GetHingeAngle tell the kinds
    // apart.
    record->hinge = hinge.get();
    record->constraint = std::move(hinge);
    return AddJoint(s, std::move(record));
}

JointHandle PhysicsWorld::CreateFixedJoint(const FixedJointDesc& desc)
{
    detail::WorldState& s = *m_state;
    if (!BodiesValid(s, desc.bodyA, desc.bodyB))
    {
        ReportBadJoint("fixed joint", desc.bodyA, desc.bodyB);
        return {};
    }
    btRigidBody& a = RigidOf(s.Resolve(desc.bodyA));
    btRigidBody& b = RigidOf(s.Resolve(desc.bodyB));
    auto record = std::make_unique<JointRecord>();
    record->bodyA = desc.bodyA;
    record->bodyB = desc.bodyB;
    record->breakForce = desc.breakForce;
    // Both frames describe A's present pose: identity seen from A, and A relative to B. With A at
    // x = 3 and B at x = 1, both unrotated, the frame in B sits at x = 2.
    record->constraint = std::make_unique<btFixedConstraint>(a, b, btTransform::getIdentity(),
                                                             b.getWorldTransform().inverse() * a.getWorldTransform());
    return AddJoint(s, std::move(record));
}

bool PhysicsWorld::DestroyJoint(JointHandle joint)
{
    detail::WorldState& s = *m_state;
    std::unique_ptr<JointRecord>* record = s.joints.Get(joint);
    // Normal for a joint that DropJointsOf already removed along with a body.
    if (record == nullptr)
    {
        return false;
    }
    s.world.removeConstraint((*record)->constraint.get());
    return s.joints.Destroy(joint);
}

bool PhysicsWorld::IsValid(JointHandle joint) const
{
    return m_state->joints.IsValid(joint);
}

bool PhysicsWorld::IsBroken(JointHandle joint) const
{
    const std::unique_ptr<JointRecord>* record = m_state->joints.Get(joint);
    // Bullet disables a constraint when it breaks and leaves it in place, so a broken joint still
    // has a valid handle.
    return record != nullptr && !(*record)->constraint->isEnabled();
}

float PhysicsWorld::GetHingeAngle(JointHandle joint) const
{
    const std::unique_ptr<JointRecord>* record = m_state->joints.Get(joint);
    return record != nullptr && (*record)->hinge != nullptr ? (*record)->hinge->getHingeAngle() : 0.0f;
}

} // namespace sf::physics
