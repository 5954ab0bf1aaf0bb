#pragma once
// Collider: the shape of a GameObject for contacts, triggers and queries. Box, sphere, capsule and static mesh
// colliders derive from it. A solid collider on an object with a Rigidbody (or below one) is part of that
// body; any other collider (a trigger, or one without a Rigidbody) is a body of its own, static unless a
// Rigidbody carries it. Sizes are in the object's local units and follow its scale when the shape is built.
// The collider joins the physics world of the engine's PhysicsSystem while active and enabled. Main thread only.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

#include <cstddef>

namespace sf::physics
{

class PhysicsSystem;
class Rigidbody;

struct ColliderTag;
/// Names a collider in the world's shape user data: a handle into its system's table, read back as a Ref, so
/// a contact or hit can never reach a collider that is gone.
using ColliderId = core::Handle<ColliderTag>;

namespace detail
{
inline uint64_t ToShapeUserData(ColliderId id)
{
    return (static_cast<uint64_t>(id.index1) << 32) | id.generation;
}
inline ColliderId ColliderIdOf(uint64_t shapeUserData)
{
    return ColliderId{static_cast<uint32_t>(shapeUserData >> 32), static_cast<uint32_t>(shapeUserData)};
}
} // namespace detail

/// Base of the collider components.
class Collider : public core::Component
{
    SF_CLASS(Collider, core::Component)
  public:
    /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and pushes nothing.
    bool IsTrigger() const { return m_isTrigger; }
    /// Makes the collider a trigger or a solid one.
    void SetTrigger(bool isTrigger);
    /// Centre of the shape in the object's local space.
    const Vec3& GetCenter() const { return m_center; }
    /// Moves the shape within the object.
    void SetCenter(const Vec3& center);
    /// Friction and bounciness, with their combine rules.
    const PhysicsMaterial& GetMaterial() const { return m_material; }
    /// Sets friction and bounciness (a rigid body uses its first solid collider's).
    void SetMaterial(const PhysicsMaterial& material);

    /// The Rigidbody that carries this collider (on this object or a parent; while in the world, only an active
    /// and enabled one), or nullptr.
    Rigidbody* GetAttachedRigidbody() const;
    /// The world body this collider belongs to (its own, or its rigid body's); null while not in the world.
    BodyHandle GetBody() const;

    /// The shape in the local space of `frame` (the body's transform), scaled; defined by each shape kind.
    [[nodiscard]] ShapeDesc BuildShape(const core::Transform& frame) const;

  protected:
    /// The shape centred on the object's origin with its sizes multiplied by `scale` (absolute lossy scale);
    /// BuildShape places it.
    virtual ShapeDesc LocalShape(const Vec3& scale) const = 0;
    /// False for shapes that a dynamic body cannot carry (meshes): they follow a Rigidbody as their own body.
    virtual bool CanBeDynamic() const { return true; }
    /// False while there is nothing to build (an empty mesh): the collider then stays out of the world.
    virtual bool HasShape() const { return true; }
    /// Rebuilds the body after a size change.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Rigidbody;
    friend class PhysicsSystem;

    /// Joins the world: as a shape of the live Rigidbody that carries it, or as a body of its own.
    void Attach();
    /// Leaves the world (own body destroyed, or the carrier rebuilt without it).
    void Detach();
    /// Called when the carrying rigid body comes or goes.
    void Reattach();
    /// True when this collider can be a shape of `body` (solid, and a shape a dynamic body may carry).
    bool CanBePartOf(const Rigidbody& body) const;

    bool m_isTrigger = false;
    Vec3 m_center{0.0f};
    PhysicsMaterial m_material;

    PhysicsSystem* m_system = nullptr; // set while active and enabled
    ColliderId m_id;                   // its entry in m_system's collider table, while set
    Rigidbody* m_carrier = nullptr;    // the live rigid body that carries it (as a shape or a follower)
    bool m_isPart = false;             // a shape of m_carrier's body
    BodyHandle m_ownBody;              // when it is a body of its own
    Vec3 m_lastPosition{0.0f};         // pose last given to or read from the own body
    Quat m_lastRotation = core::QuatIdentity();
    int m_lastLayer = 0;
};

} // namespace sf::physics
