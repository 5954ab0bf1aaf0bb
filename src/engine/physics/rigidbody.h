#pragma once
// Rigidbody: makes a GameObject move by physics. Its body is made of the solid colliders on the object and on
// its children (down to the next Rigidbody); the body appears in the world while the component is active and
// enabled and has at least one such collider. Every fixed step the PhysicsSystem copies a pose that a script
// set on the transform into the body, steps the world, and writes the body's pose back to the transform.
// Values set while the body is absent are kept and used when it appears. SI units; angles in radians here.
// Main thread only.

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

#include <cstddef>
#include <vector>

namespace sf::physics
{

class Collider;
class PhysicsSystem;
class PhysicsWorld;

/// A simulated rigid body.
class Rigidbody : public core::Component
{
    SF_CLASS(Rigidbody, core::Component)
  public:
    /// Mass in kg (> 0; others are refused and logged).
    float GetMass() const { return m_mass; }
    /// Sets the mass in kg.
    void SetMass(float mass);
    /// Linear drag, 1/s: each step v *= 1 / (1 + drag·dt).
    float GetDrag() const { return m_drag; }
    /// Sets the linear drag in 1/s.
    void SetDrag(float drag);
    /// Angular drag, 1/s, same rule (0.05 by default).
    float GetAngularDrag() const { return m_angularDrag; }
    /// Sets the angular drag in 1/s.
    void SetAngularDrag(float angularDrag);
    bool GetUseGravity() const { return m_useGravity; }
    /// Whether world gravity pulls the body.
    void SetUseGravity(bool useGravity);
    /// A kinematic body follows its transform and pushes dynamic ones without being pushed.
    bool IsKinematic() const { return m_isKinematic; }
    /// Switches between kinematic and dynamic.
    void SetKinematic(bool isKinematic);
    /// Whether the object is drawn between the poses of the last two fixed steps (see SetInterpolate).
    bool GetInterpolate() const { return m_interpolate; }
    /// Smooths the drawn motion of a dynamic body for frames that fall between fixed steps: from after Update
    /// to the next frame's fixed steps the transform holds the pose between the last two steps, by how far
    /// the frame's time has run into the next step; the physics always goes on from the real pose. A pose a
    /// script sets on the transform is taken as it is (a teleport is never smeared). Off by default.
    void SetInterpolate(bool interpolate);
    /// Whether the body is swept when it moves more than its own size in a step (on by default).
    bool GetContinuousCollision() const { return m_continuousCollision; }
    /// Switches the sweep of a fast body on or off.
    void SetContinuousCollision(bool continuous);
    /// Axes the body may not move along or turn about (world axes).
    Constraints GetConstraints() const { return m_constraints; }
    /// Freezes axes; velocity along them is dropped.
    void SetConstraints(Constraints constraints);

    /// Linear velocity, m/s.
    Vec3 GetVelocity() const;
    /// Sets the linear velocity in m/s.
    void SetVelocity(const Vec3& velocity);
    /// Angular velocity, rad/s about world axes.
    Vec3 GetAngularVelocity() const;
    /// Sets the angular velocity in rad/s.
    void SetAngularVelocity(const Vec3& angularVelocity);
    /// Velocity of the body's material at a world point.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    /// Position and rotation of the body (the transform's after every fixed step).
    Vec3 GetPosition() const;
    /// World rotation of the body.
    Quat GetRotation() const;

    /// Pushes at the centre of mass; see ForceMode. Does nothing while the body is absent or not dynamic.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// The same with the force given in the object's own axes.
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    /// Pushes at a world point, which also turns the body.
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Turns about world axes; see ForceMode.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// Blast: see PhysicsWorld::AddExplosionForce.
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Moves the body to a world position during the next fixed step. A kinematic body gets the velocity of
    /// that move, so what it touches is pushed and carried; a dynamic body is placed there. Setting the
    /// transform instead teleports the body without velocity.
    void MovePosition(const Vec3& position);
    /// The same for the rotation (kinematic bodies get the matching angular velocity).
    void MoveRotation(const Quat& rotation);
    /// Wakes a sleeping body.
    void WakeUp();
    /// True while the body sleeps (only in worlds that let bodies sleep).
    bool IsSleeping() const;

    /// The world body; null while absent.
    BodyHandle GetBody() const { return m_body; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Collider;
    friend class PhysicsSystem;

    /// Collects the attached solid colliders and makes, reshapes or removes the body to match.
    void RebuildBody();
    void DestroyBody();
    BodyDesc MakeDesc() const;
    PhysicsWorld* World() const;

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_continuousCollision = true;
    bool m_interpolate = false;
    Constraints m_constraints = Constraints::None;
    Vec3 m_velocity{0.0f}; // kept while the body is absent
    Vec3 m_angularVelocity{0.0f};

    PhysicsSystem* m_system = nullptr; // set while active and enabled
    BodyHandle m_body;
    std::vector<Collider*> m_parts; // colliders whose shapes make the body, in shape order
    Vec3 m_lastPosition{0.0f};      // pose last given to or read from the body
    Quat m_lastRotation = core::QuatIdentity();
    Vec3 m_previousPosition{0.0f}; // the real pose one step before m_last (interpolation's start)
    Quat m_previousRotation = core::QuatIdentity();
    Vec3 m_drawnPosition{0.0f}; // the interpolated pose put on the transform, while m_hasDrawnPose
    Quat m_drawnRotation = core::QuatIdentity();
    bool m_hasDrawnPose = false;
    int m_lastLayer = 0;
    Vec3 m_movePosition{0.0f}; // targets of MovePosition / MoveRotation for the next step
    Quat m_moveRotation = core::QuatIdentity();
    bool m_hasMovePosition = false;
    bool m_hasMoveRotation = false;
};

} // namespace sf::physics
