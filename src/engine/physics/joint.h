#pragma once
// Joint components: HingeJoint and FixedJoint tie the Rigidbody of their object to a connected Rigidbody,
// or to the world when none is connected. The joint appears at the first fixed step where both bodies are
// in the world, made from the poses they have then, and is made again when either body is rebuilt. A
// joint that breaks (more than its break force) stays broken. Main thread only.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/joint_types.h"

namespace sf::physics
{

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

/// Base of the joint components.
class Joint : public core::Component
{
    SF_CLASS(Joint, core::Component)

  public:
    /// The other body, or nullptr for the world.
    Rigidbody* GetConnectedBody() const;
    /// Ties the joint to another body (nullptr: the world); the joint is made again.
    void SetConnectedBody(Rigidbody* body);
    /// Force in N beyond which the joint breaks; infinite by default.
    float GetBreakForce() const { return m_breakForce; }
    /// Sets the break force; the joint is made again.
    void SetBreakForce(float force);
    /// True once the joint has broken.
    bool IsBroken() const { return m_broken; }
    /// The world joint; null while absent.
    JointHandle GetHandle() const { return m_joint; }

  protected:
    /// Makes this kind of joint between body a (this object's) and b (null: the world).
    virtual JointHandle Make(PhysicsWorld& world, BodyHandle a, BodyHandle b) const = 0;
    /// The joint is made again at the next fixed step (after a setting changed).
    void Remake() { m_remake = true; }
    PhysicsWorld* World() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;

    /// Makes the world joint follow the current bodies.
    void Sync();
    void DestroyJoint();

    core::Ref<Rigidbody> m_connected;
    float m_breakForce = HingeDesc{}.breakForce;
    PhysicsSystem* m_system = nullptr; // set while active and enabled
    JointHandle m_joint;
    BodyHandle m_bodyA; // the bodies m_joint ties
    BodyHandle m_bodyB;
    bool m_remake = false;
    bool m_broken = false;
};

/// Lets the two bodies turn about one axis through an anchor, both given in this object's local space.
class HingeJoint final : public Joint
{
    SF_CLASS(HingeJoint, Joint)

  public:
    const Vec3& GetAnchor() const { return m_anchor; }
    /// Point on the axis, local space of this object.
    void SetAnchor(const Vec3& anchor);
    const Vec3& GetAxis() const { return m_axis; }
    /// Direction of the axis, local space of this object.
    void SetAxis(const Vec3& axis);
    /// Keeps the angle within [lower, upper] rad of the pose at creation.
    void SetLimits(float lower, float upper);
    /// No angle limit.
    void ClearLimits();
    /// Drives the hinge at `speed` rad/s with at most `maxTorque` N·m (0 switches the motor off).
    void SetMotor(float speed, float maxTorque);
    /// The angle in rad from the pose at creation; 0 while absent.
    float GetAngle() const;

  protected:
    JointHandle Make(PhysicsWorld& world, BodyHandle a, BodyHandle b) const override;

  private:
    Vec3 m_anchor{0.0f};
    Vec3 m_axis{0.0f, 1.0f, 0.0f};
    bool m_limited = false;
    float m_lowerLimit = 0.0f;
    float m_upperLimit = 0.0f;
    float m_motorSpeed = 0.0f;
    float m_maxMotorTorque = 0.0f;
};

/// Keeps the two bodies in the poses they had when the joint was made.
class FixedJoint final : public Joint
{
    SF_CLASS(FixedJoint, Joint)

  protected:
    JointHandle Make(PhysicsWorld& world, BodyHandle a, BodyHandle b) const override;
};

} // namespace sf::physics
