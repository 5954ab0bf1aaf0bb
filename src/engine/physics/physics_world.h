#pragma once
// PhysicsWorld: rigid bodies, collision layers, contact events and spatial queries, addressed by BodyHandle.
// The world owns every body it creates; a destroyed body's handle reads invalid at once. Step() advances one
// fixed step and reports contact enter/stay/exit to the listener; bodies destroyed while the world is
// stepping or reporting are removed at the end of Step(). Main thread only. SI units, Y up.

#include "engine/physics/character_types.h"
#include "engine/physics/joint_types.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/vehicle_types.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sf::physics
{

namespace detail
{
struct WorldState;
}

/// A simulated world of rigid bodies.
class PhysicsWorld
{
  public:
    explicit PhysicsWorld(const WorldDesc& desc = {});
    ~PhysicsWorld();
    /// Not copyable: bodies belong to one world.
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Bodies ---------------------------------------------------------------------------------------

    /// Creates a body; returns a null handle (and logs "physics.bad-body") when it has no shape, a dynamic body
    /// has a mesh shape or no positive mass, or the layer is out of range; also (logging "pool.full") when the
    /// world already holds WorldDesc::maxBodies.
    [[nodiscard]] BodyHandle CreateBody(const BodyDesc& desc);
    /// Destroys a body. Its current contacts get Exit events at once; inside Step() the removal itself waits for
    /// the end of the step. Returns false (doing nothing) for a null or stale handle.
    bool DestroyBody(BodyHandle body);
    /// True while the body exists.
    [[nodiscard]] bool IsValid(BodyHandle body) const;
    /// Number of live bodies.
    [[nodiscard]] size_t BodyCount() const;

    /// Replaces the shapes of a body (a mesh only on static or kinematic bodies). Contacts are kept.
    void SetShapes(BodyHandle body, std::span<const ShapeDesc> shapes);
    /// Moves a body at once (teleport), waking it. Kinematic bodies keep their velocity.
    void SetPose(BodyHandle body, const Vec3& position, const Quat& rotation);
    /// Moves a kinematic body to a pose over the next step: Step() gives it the velocity of that move, so what
    /// it touches is pushed and carried. Other bodies are teleported as by SetPose.
    void MoveKinematic(BodyHandle body, const Vec3& position, const Quat& rotation);
    /// World position of the body origin; zero for an invalid handle.
    [[nodiscard]] Vec3 GetPosition(BodyHandle body) const;
    /// World rotation of the body; identity for an invalid handle.
    [[nodiscard]] Quat GetRotation(BodyHandle body) const;
    /// Position, rotation and sleep state together; as the three calls for an invalid handle.
    [[nodiscard]] BodyPose GetPose(BodyHandle body) const;

    /// Switches between static, kinematic and dynamic (the body re-enters the world; contacts are kept).
    void SetType(BodyHandle body, BodyType type);
    /// Static for an invalid handle.
    [[nodiscard]] BodyType GetType(BodyHandle body) const;
    /// Mass in kg (> 0); inertia follows from the shapes.
    void SetMass(BodyHandle body, float mass);
    /// kg; 0 for an invalid handle.
    [[nodiscard]] float GetMass(BodyHandle body) const;
    /// Linear drag in 1/s (negative values count as 0).
    void SetDrag(BodyHandle body, float drag);
    /// Linear drag in 1/s; 0 for an invalid handle.
    [[nodiscard]] float GetDrag(BodyHandle body) const;
    /// Angular drag in 1/s (negative values count as 0).
    void SetAngularDrag(BodyHandle body, float angularDrag);
    /// Angular drag in 1/s; 0 for an invalid handle.
    [[nodiscard]] float GetAngularDrag(BodyHandle body) const;
    /// Whether world gravity pulls this (dynamic) body.
    void SetUseGravity(BodyHandle body, bool useGravity);
    /// False for an invalid handle.
    [[nodiscard]] bool GetUseGravity(BodyHandle body) const;
    /// Freezes axes; velocity along frozen axes is dropped at once.
    void SetConstraints(BodyHandle body, Constraints constraints);
    /// None for an invalid handle.
    [[nodiscard]] Constraints GetConstraints(BodyHandle body) const;
    /// A trigger reports overlaps and takes part in no contact response.
    void SetTrigger(BodyHandle body, bool isTrigger);
    /// False for an invalid handle.
    [[nodiscard]] bool IsTrigger(BodyHandle body) const;
    /// Sweeps a dynamic body that moves more than its own size in a step (see BodyDesc).
    void SetContinuousCollision(BodyHandle body, bool continuous);
    /// False for an invalid handle.
    [[nodiscard]] bool GetContinuousCollision(BodyHandle body) const;
    /// Moves the body to another layer (0..31); out of range logs "physics.bad-layer" and does nothing.
    void SetLayer(BodyHandle body, uint32_t layer);
    /// 0 for an invalid handle.
    [[nodiscard]] uint32_t GetLayer(BodyHandle body) const;
    /// Applies to contact points made from now on.
    void SetMaterial(BodyHandle body, const PhysicsMaterial& material);
    /// The default material for an invalid handle.
    [[nodiscard]] PhysicsMaterial GetMaterial(BodyHandle body) const;
    /// The value reported as userData in contacts and hits.
    void SetUserData(BodyHandle body, uint64_t userData);
    /// 0 for an invalid handle.
    [[nodiscard]] uint64_t GetUserData(BodyHandle body) const;

    /// Linear velocity in m/s (frozen axes stay zero); zero for an invalid handle.
    void SetVelocity(BodyHandle body, const Vec3& velocity);
    /// Linear velocity in m/s; zero for an invalid handle.
    [[nodiscard]] Vec3 GetVelocity(BodyHandle body) const;
    /// Angular velocity in rad/s about world axes.
    void SetAngularVelocity(BodyHandle body, const Vec3& angularVelocity);
    /// Angular velocity in rad/s; zero for an invalid handle.
    [[nodiscard]] Vec3 GetAngularVelocity(BodyHandle body) const;
    /// Velocity of the body's material at a world point (linear plus angular part).
    [[nodiscard]] Vec3 GetPointVelocity(BodyHandle body, const Vec3& worldPoint) const;

    /// Pushes a dynamic body at its centre of mass; see ForceMode for units. Ignored for other bodies.
    void AddForce(BodyHandle body, const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes a dynamic body at a world point, which also turns it.
    void AddForceAtPosition(BodyHandle body, const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// Turns a dynamic body about world axes; see ForceMode for units.
    void AddTorque(BodyHandle body, const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// Blast at `center`: pushes the body away from (center - upwardsModifier·up) with `force` scaled by
    /// 1 - distance/radius (no push beyond radius; radius 0 means no fall-off), at its centre of mass.
    void AddExplosionForce(BodyHandle body, float force, const Vec3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Wakes a sleeping body.
    void WakeUp(BodyHandle body);
    /// True when the body sleeps (only with WorldDesc::allowSleep).
    [[nodiscard]] bool IsSleeping(BodyHandle body) const;

    // World ----------------------------------------------------------------------------------------

    /// World gravity in m/s², for every body that uses gravity.
    void SetGravity(const Vec3& gravity);
    /// World gravity in m/s².
    [[nodiscard]] Vec3 GetGravity() const;
    /// Whether bodies on layers a and b collide and report contacts (both ways). All pairs do by default.
    void SetLayerCollision(uint32_t layerA, uint32_t layerB, bool collide);
    /// False for layers out of range.
    [[nodiscard]] bool GetLayerCollision(uint32_t layerA, uint32_t layerB) const;
    /// The listener of contact events (not owned; may be nullptr).
    void SetContactListener(ContactListener* listener);

    /// Advances the world by dt seconds in one step, then reports contact changes to the listener in a fixed
    /// order: enter and stay events by pair, then exits. Bodies destroyed meanwhile go at the end of the call.
    void Step(float dt);
    /// True from the start to the end of Step(), callbacks included.
    [[nodiscard]] bool IsStepping() const;
    /// Wall time spent inside Bullet's own simulation step (broadphase, narrowphase, solver, integration) over
    /// every Step() so far, seconds: what the rest of Step() and its callers cost is measured against it.
    [[nodiscard]] double GetSimulationSeconds() const;
    /// Counts the changes a query can see (bodies made, destroyed, moved, reshaped, retyped, put on another layer,
    /// given other user data; steps): two queries between which it stayed the same see the same world.
    [[nodiscard]] uint64_t GetQueryChanges() const;

    // Queries --------------------------------------------------------------------------------------

    /// Nearest hit of a ray from origin along direction (normalised inside) within maxDistance, or nothing. Of two
    /// bodies hit at exactly the same distance, the one in the lower slot.
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                    const QueryFilter& filter = {}) const;
    /// Nearest hit of each ray, exactly as Raycast gives it, at the ray's index in `hits` (resized to match). Rays
    /// with neighbouring origins (along a space-filling curve) walk the broadphase trees together, eight at a time.
    void RaycastBatch(std::span<const RayQuery> rays, std::vector<std::optional<RaycastHit>>& hits) const;
    /// Every hit of the ray, nearest first (at the same distance, by slot).
    [[nodiscard]] std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                     const QueryFilter& filter = {}) const;
    /// Nearest hit on the segment from start to end, or nothing.
    [[nodiscard]] std::optional<RaycastHit> Linecast(const Vec3& start, const Vec3& end,
                                                     const QueryFilter& filter = {}) const;
    /// Nearest body a sphere of radius touches when swept from origin along direction; distance is how far the
    /// sphere's centre travelled, point is where it touches.
    [[nodiscard]] std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                       float maxDistance, const QueryFilter& filter = {}) const;
    /// Nearest body a box (half extents, rotation) touches when swept from center along direction; as SphereCast.
    [[nodiscard]] std::optional<RaycastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                    const Vec3& direction, float maxDistance,
                                                    const QueryFilter& filter = {}) const;
    /// Nearest body a capsule touches when swept from center along direction; the capsule is `height` long
    /// (caps included) along the rotation's Y axis. As SphereCast.
    [[nodiscard]] std::optional<RaycastHit> CapsuleCast(const Vec3& center, float radius, float height,
                                                        const Quat& rotation, const Vec3& direction, float maxDistance,
                                                        const QueryFilter& filter = {}) const;
    /// Moves a walker's capsule from `feet` by `displacement`: sideways it slides along walls and steps up what
    /// is lower than the step height; downwards it lands on the ground, and while not moving up it keeps to
    /// ground up to a step height below. Nothing moves; the caller keeps the returned position. `ignore` is
    /// the walker's own body.
    [[nodiscard]] CharacterMove MoveCharacter(const Vec3& feet, const Vec3& displacement, const CharacterDesc& desc,
                                              BodyHandle ignore = {}) const;
    /// Every body overlapping the sphere, ordered by handle slot (the same order every run).
    [[nodiscard]] std::vector<OverlapHit> OverlapSphere(const Vec3& center, float radius,
                                                        const QueryFilter& filter = {}) const;

    // Vehicles -------------------------------------------------------------------------------------

    /// Hangs wheels on a dynamic body: each step a ray per wheel finds the ground, the springs carry the
    /// chassis and the tyres push it. Returns a null handle (and logs "physics.bad-vehicle") for an invalid or
    /// non-dynamic chassis, no wheels, or sizes that are not positive. Destroying the chassis destroys it.
    [[nodiscard]] VehicleHandle CreateVehicle(BodyHandle chassis, const VehicleDesc& desc);
    /// Takes the wheels off; false (doing nothing) for a null or stale handle.
    bool DestroyVehicle(VehicleHandle vehicle);
    /// True while the vehicle exists.
    [[nodiscard]] bool IsValid(VehicleHandle vehicle) const;
    /// The driver's inputs (clamped to their ranges), used from the next step on.
    void SetVehicleControls(VehicleHandle vehicle, const VehicleControls& controls);
    /// Speed along the chassis' forward axis after the last step, m/s (negative when reversing); 0 if invalid.
    [[nodiscard]] float GetVehicleSpeed(VehicleHandle vehicle) const;
    /// Number of wheels; 0 for an invalid handle.
    [[nodiscard]] size_t GetWheelCount(VehicleHandle vehicle) const;
    /// One wheel after the last step; a default state for an invalid handle or wheel index.
    [[nodiscard]] WheelState GetWheelState(VehicleHandle vehicle, size_t wheel) const;

    // Joints ---------------------------------------------------------------------------------------

    /// Hinges two bodies (they stop colliding with each other). Returns a null handle (and logs
    /// "physics.bad-joint") when body A is invalid or static, body B is given but invalid, the two are the
    /// same, or the axis is zero. Destroying either body destroys the joint.
    [[nodiscard]] JointHandle CreateHinge(const HingeDesc& desc);
    /// Welds two bodies in their current poses; null handle and "physics.bad-joint" as for CreateHinge.
    [[nodiscard]] JointHandle CreateFixedJoint(const FixedJointDesc& desc);
    /// Removes a joint; false (doing nothing) for a null or stale handle.
    bool DestroyJoint(JointHandle joint);
    /// True while the joint exists (a broken joint exists until destroyed).
    [[nodiscard]] bool IsValid(JointHandle joint) const;
    /// True once the joint has broken under more than its break force.
    [[nodiscard]] bool IsBroken(JointHandle joint) const;
    /// A hinge's angle, rad, relative to its pose at creation; 0 for other joints and invalid handles.
    [[nodiscard]] float GetHingeAngle(JointHandle joint) const;

  private:
    std::unique_ptr<detail::WorldState> m_state;
};

} // namespace sf::physics
