#pragma once
// PhysicsSystem: the engine subsystem that owns the PhysicsWorld of the Rigidbody and Collider components.
// On every fixed step (after the scripts' FixedUpdate) it copies poses that scripts set on transforms into the
// bodies, steps the world, writes the moved bodies back to their transforms, and calls the contact callbacks of
// the scripts on both objects that override them (OnTriggerEnter/Stay/Exit, OnCollisionEnter/Stay/Exit). Scripts reach
// it with GetPhysics(engine) for queries that answer in colliders. Main thread only; SI units.

#include "engine/core/component_list.h"
#include "engine/core/pool.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <optional>
#include <span>
#include <vector>

namespace sf::core
{
class Component;
class Engine;
class GameObject;
} // namespace sf::core

namespace sf::physics
{

class Rigidbody;
class Joint;
class Vehicle;

/// What a script-facing query hit.
struct ColliderHit
{
    Collider* collider = nullptr;   ///< Valid during the current call only.
    Rigidbody* rigidbody = nullptr; ///< The collider's rigid body, or nullptr.
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

/// Which colliders a script-facing query considers.
struct ColliderQuery
{
    uint32_t layerMask = kAllLayers;
    TriggerQuery triggers = TriggerQuery::UseWorldDefault;
    const core::Component* ignore = nullptr; ///< A Rigidbody or Collider whose body is skipped.
};

/// One ray of a batch: as the arguments of PhysicsSystem::Raycast.
struct ColliderRay
{
    Vec3 origin{0.0f};
    Vec3 direction{0.0f};
    float maxDistance = 0.0f;
    ColliderQuery query{};
};

/// The physics of an engine.
class PhysicsSystem final : public core::Subsystem, private ContactListener
{
  public:
    /// A system with an empty world made from desc.
    explicit PhysicsSystem(const WorldDesc& desc = {});
    ~PhysicsSystem() override;
    /// Not copyable: components point at their system.
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The world, for settings (gravity, layer matrix) and handle-level access.
    PhysicsWorld& GetWorld() { return m_world; }
    const PhysicsWorld& GetWorld() const { return m_world; }

    /// Puts the real poses back on the transforms of interpolated bodies that scripts left alone.
    void BeginFrame() override;
    /// Poses in, one world step with its callbacks, poses out.
    void FixedStep(float fixedDeltaTime) override;
    /// Puts the drawn (interpolated) poses on the transforms of interpolated bodies.
    void AnimateStep(float deltaTime) override;
    /// Drops the components that left during the frame from the lists.
    void EndFrame() override;

    /// Nearest collider on the ray within maxDistance (direction need not be unit length), or nothing.
    [[nodiscard]] std::optional<ColliderHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                     const ColliderQuery& query = {}) const;
    /// Nearest collider on each ray, as Raycast gives it, at the ray's index in `hits` (resized to match); cheaper
    /// than one call a ray when many are cast together (see PhysicsWorld::RaycastBatch).
    void RaycastBatch(std::span<const ColliderRay> rays, std::vector<std::optional<ColliderHit>>& hits) const;
    /// Every collider on the ray, nearest first.
    [[nodiscard]] std::vector<ColliderHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                      const ColliderQuery& query = {}) const;
    /// Nearest collider on the segment, or nothing.
    [[nodiscard]] std::optional<ColliderHit> Linecast(const Vec3& start, const Vec3& end,
                                                      const ColliderQuery& query = {}) const;
    /// Nearest collider touched by a sphere swept along direction, or nothing.
    [[nodiscard]] std::optional<ColliderHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                        float maxDistance, const ColliderQuery& query = {}) const;
    /// Nearest collider touched by a box swept along direction (see PhysicsWorld::BoxCast), or nothing.
    [[nodiscard]] std::optional<ColliderHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                     const Vec3& direction, float maxDistance,
                                                     const ColliderQuery& query = {}) const;
    /// Nearest collider touched by a capsule swept along direction (see PhysicsWorld::CapsuleCast), or nothing.
    [[nodiscard]] std::optional<ColliderHit> CapsuleCast(const Vec3& center, float radius, float height,
                                                         const Quat& rotation, const Vec3& direction, float maxDistance,
                                                         const ColliderQuery& query = {}) const;
    /// Every collider overlapping the sphere.
    [[nodiscard]] std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                       const ColliderQuery& query = {}) const;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class Vehicle;
    friend class Joint;

    void OnSimulated() override;
    void OnContact(const ContactEvent& event) override;
    bool Hears(ContactPhase phase, bool isTrigger) const override;
    /// The collider named by a shape's user data, or nullptr (a body made directly on the world, or gone).
    Collider* ColliderOf(uint64_t shapeUserData) const;
    QueryFilter ToFilter(const ColliderQuery& query) const;
    std::optional<ColliderHit> ToColliderHit(const std::optional<RaycastHit>& hit) const;

    template <typename Owner> static void SyncIn(PhysicsWorld& world, Owner& owner, BodyHandle body);
    /// Carries out a MovePosition / MoveRotation asked for since the last step.
    void ApplyMove(Rigidbody& body);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Vehicle& vehicle);
    void Unregister(Vehicle& vehicle);
    void Register(Joint& joint);
    void Unregister(Joint& joint);

    PhysicsWorld m_world;
    core::Pool<core::Ref<Collider>, ColliderTag> m_colliderIds; // every collider in the world, by ColliderId
    core::ComponentList<Rigidbody> m_rigidbodies;               // with a body in the world
    core::ComponentList<Rigidbody> m_interpolated;              // of those, the ones drawn interpolated
    core::ComponentList<Collider> m_colliders;                  // with a body of their own in the world
    core::ComponentList<Vehicle> m_vehicles;                    // active and enabled
    core::ComponentList<Joint> m_joints;                        // active and enabled
    std::vector<std::vector<ContactPoint>> m_flipped;           // B's view of a contact's points, by nesting depth
    size_t m_contactDepth = 0;
    mutable std::vector<RayQuery> m_batchRays; // scratch of RaycastBatch
    mutable std::vector<std::optional<RaycastHit>> m_batchHits;
    // The engine whose scripts hear contacts; known once a collider is enabled.
    const core::Engine* m_engine = nullptr;
};

/// The engine's PhysicsSystem, or nullptr when it has none.
PhysicsSystem* GetPhysics(core::Engine& engine);

} // namespace sf::physics
