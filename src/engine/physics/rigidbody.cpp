/*
 * Each setting lives in a member and, while a body exists, in the physics world as well. Setters
 * store the value first and pass it on only if World() finds a body; a new body gets the stored
 * values through MakeDesc. RebuildBody matches the body to the colliders this component carries,
 * and DestroyBody reads the velocities back before removing it. OnEnable lets the colliders
 * reattach before it builds, while OnDisable destroys first, as DestroyBody still needs m_system.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace sf::physics
{

SF_DEFINE_CLASS(Rigidbody)

void Rigidbody::Describe(Builder& c)
{
    c.Operation("WakeUp", &Rigidbody::WakeUp);
}

// Null unless both the handle and the system are set, so callers need just this one test before
// they use m_body.
PhysicsWorld* Rigidbody::World() const
{
    return m_body && m_system != nullptr ? &m_system->GetWorld() : nullptr;
}

void Rigidbody::SetMass(float mass)
{
    // Written as a negated test so that NaN is refused too: NaN > 0 is false, while NaN <= 0 would
    // be false as well and let it through.
    SF_FAIL_IF(!(mass > 0.0f), "physics.bad-mass");
    m_mass = mass;
    if (PhysicsWorld* world = World())
    {
        world->SetMass(m_body, mass);
    }
}

void Rigidbody::SetDrag(float drag)
{
    m_drag = drag;
    if (PhysicsWorld* world = World())
    {
        world->SetDrag(m_body, drag);
    }
}

void Rigidbody::SetAngularDrag(float angularDrag)
{
    m_angularDrag = angularDrag;
    if (PhysicsWorld* world = World())
    {
        world->SetAngularDrag(m_body, angularDrag);
    }
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    m_useGravity = useGravity;
    if (PhysicsWorld* world = World())
    {
        world->SetUseGravity(m_body, useGravity);
    }
}

void Rigidbody::SetInterpolate(bool interpolate)
{
    m_interpolate = interpolate;
    // Without a body there is nothing to register yet; RebuildBody registers the body once
    // created, with this flag already stored.
    if (m_body && m_system != nullptr)
    {
        m_system->Register(*this); // joins or leaves the list of interpolated bodies
    }
}

void Rigidbody::SetContinuousCollision(bool continuous)
{
    m_continuousCollision = continuous;
    if (PhysicsWorld* world = World())
    {
        world->SetContinuousCollision(m_body, continuous);
    }
}

void Rigidbody::SetKinematic(bool isKinematic)
{
    // Setting the same value again must not make all carried colliders reattach.
    if (m_isKinematic == isKinematic)
    {
        return;
    }
    // Stored before the colliders reattach, so a body made meanwhile through MakeDesc already has
    // the new type.
    m_isKinematic = isKinematic;
    if (m_system == nullptr)
    {
        return;
    }
    // Mesh colliders can be shapes of a kinematic body only: let every carried collider choose again.
    for (Collider* collider : GetGameObject().GetComponentsInChildren<Collider>())
    {
        // Children may be carried by another Rigidbody further down; those are left alone.
        if (collider->m_carrier == this)
        {
            collider->Reattach();
        }
    }
    // Looked up after the loop, not before: a rebuild during reattaching may create or remove the
    // body.
    if (PhysicsWorld* world = World())
    {
        world->SetType(m_body, isKinematic ? BodyType::Kinematic : BodyType::Dynamic);
    }
}

void Rigidbody::SetConstraints(Constraints constraints)
{
    m_constraints = constraints;
    if (PhysicsWorld* world = World())
    {
        world->SetConstraints(m_body, constraints);
    }
}

Vec3 Rigidbody::GetVelocity() const
{
    const PhysicsWorld* world = World();
    // The world's value comes first because m_velocity can be out of date once the body has been
    // stepped.
    return world != nullptr ? world->GetVelocity(m_body) : m_velocity;
}

void Rigidbody::SetVelocity(const Vec3& velocity)
{
    m_velocity = velocity;
    if (PhysicsWorld* world = World())
    {
        world->SetVelocity(m_body, velocity);
    }
}

Vec3 Rigidbody::GetAngularVelocity() const
{
    const PhysicsWorld* world = World();
    return world != nullptr ? world->GetAngularVelocity(m_body) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity)
{
    m_angularVelocity = angularVelocity;
    if (PhysicsWorld* world = World())
    {
        world->SetAngularVelocity(m_body, angularVelocity);
    }
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const
{
    const PhysicsWorld* world = World();
    // Without a body the stored linear velocity is the answer for any point.
    return world != nullptr ? world->GetPointVelocity(m_body, worldPoint) : m_velocity;
}

Vec3 Rigidbody::GetPosition() const
{
    // The body is asked before the transform, which may hold an interpolated pose between steps.
    const PhysicsWorld* world = World();
    return world != nullptr ? world->GetPosition(m_body) : GetTransform().GetPosition();
}

Quat Rigidbody::GetRotation() const
{
    const PhysicsWorld* world = World();
    return world != nullptr ? world->GetRotation(m_body) : GetTransform().GetRotation();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode)
{
    if (PhysicsWorld* world = World())
    {
        world->AddForce(m_body, force, mode);
    }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode)
{
    // The direction is turned into world axes at the time of the call, so later turns of the
    // object do not change this push.
    AddForce(GetTransform().TransformDirection(localForce), mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode)
{
    if (PhysicsWorld* world = World())
    {
        world->AddForceAtPosition(m_body, force, worldPoint, mode);
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode)
{
    if (PhysicsWorld* world = World())
    {
        world->AddTorque(m_body, torque, mode);
    }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier, ForceMode mode)
{
    if (PhysicsWorld* world = World())
    {
        world->AddExplosionForce(m_body, force, center, radius, upwardsModifier, mode);
    }
}

void Rigidbody::MovePosition(const Vec3& position)
{
    // Only the target is noted here. The separate flag is needed because any position, the origin
    // included, is a valid target; a second call before the step replaces the first.
    m_movePosition = position;
    m_hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quat& rotation)
{
    m_moveRotation = rotation;
    m_hasMoveRotation = true;
}

void Rigidbody::WakeUp()
{
    if (PhysicsWorld* world = World())
    {
        world->WakeUp(m_body);
    }
}

bool Rigidbody::IsSleeping() const
{
    const PhysicsWorld* world = World();
    return world != nullptr && world->IsSleeping(m_body);
}

void Rigidbody::OnEnable()
{
    m_system = GetPhysics(GetEngine());
    if (m_system == nullptr)
    {
        return; // the colliders say so
    }
    // Colliders that stood on their own (or followed another body) now belong to this one.
    for (Collider* collider : GetGameObject().GetComponentsInChildren<Collider>())
    {
        // The parent search leaves colliders below a nested Rigidbody with that one, and colliders
        // without a system are passed over.
        if (collider->m_system != nullptr && collider->GetGameObject().GetComponentInParent<Rigidbody>() == this)
        {
            collider->Reattach();
        }
    }
    // Comes after the loop because RebuildBody collects only colliders whose m_carrier is already
    // this component.
    RebuildBody();
}

void Rigidbody::OnDisable()
{
    if (m_system == nullptr)
    {
        return;
    }
    DestroyBody();
    // Cleared before the colliders reattach: from here RebuildBody returns at once, so none of
    // them can bring the body back.
    m_system = nullptr;
    // When only this component goes, its colliders stay in the world on their own. When the whole object goes
    // (deactivated or destroyed), they receive their own OnDisable and leave.
    core::GameObject& object = GetGameObject();
    const bool objectStays = object.IsActiveInHierarchy() && !object.IsBeingDestroyed();
    for (Collider* collider : object.GetComponentsInChildren<Collider>(true))
    {
        if (collider->m_carrier != this)
        {
            continue;
        }
        if (objectStays)
        {
            collider->Reattach();
        }
    }
}

// Needs at least one entry in m_parts, since front() of an empty vector is undefined. RebuildBody
// makes sure of that, refreshes the pose and layer first, and adds the shapes afterwards. The
// first collider's material serves the whole body.
BodyDesc Rigidbody::MakeDesc() const
{
    return BodyDesc{
        .type = m_isKinematic ? BodyType::Kinematic : BodyType::Dynamic,
        .position = m_lastPosition,
        .rotation = m_lastRotation,
        .mass = m_mass,
        .drag = m_drag,
        .angularDrag = m_angularDrag,
        .useGravity = m_useGravity,
        .continuousCollision = m_continuousCollision,
        .layer = static_cast<uint32_t>(m_lastLayer),
        .constraints = m_constraints,
        .material = m_parts.front()->GetMaterial(),
        .velocity = m_velocity,
        .angularVelocity = m_angularVelocity,
    };
}

void Rigidbody::RebuildBody()
{
    if (m_system == nullptr)
    {
        return;
    }
    // Collected afresh each time, so no pointer to a collider that has left remains.
    m_parts.clear();
    for (Collider* collider : GetGameObject().GetComponentsInChildren<Collider>())
    {
        if (collider->m_isPart && collider->m_carrier == this)
        {
            m_parts.push_back(collider);
        }
    }
    if (m_parts.empty())
    {
        // m_system stays set, so a collider added later can bring the body back with the
        // velocities saved here.
        DestroyBody();
        return;
    }
    const core::Transform& transform = GetTransform();
    std::vector<ShapeDesc> shapes;
    shapes.reserve(m_parts.size());
    for (const Collider* part : m_parts)
    {
        shapes.push_back(part->BuildShape(transform));
    }
    PhysicsWorld& world = m_system->GetWorld();
    // An existing body is reshaped in place. Its handle stays the same, so a Vehicle, which
    // compares handles in Sync, does not rebuild because of a new shape.
    if (m_body)
    {
        world.SetShapes(m_body, shapes);
        world.SetMaterial(m_body, m_parts.front()->GetMaterial());
        return;
    }
    m_lastPosition = transform.GetPosition();
    m_lastRotation = transform.GetRotation();
    // Both ends of the interpolation start at the same pose; otherwise the first drawn frames
    // would slide in from an old one.
    m_previousPosition = m_lastPosition;
    m_previousRotation = m_lastRotation;
    m_lastLayer = GetGameObject().GetLayer();
    BodyDesc desc = MakeDesc();
    desc.shapes = shapes;
    m_body = world.CreateBody(desc);
    // If creation gives an empty handle, the component stays unregistered and goes on as if the
    // body were absent.
    if (m_body)
    {
        m_system->Register(*this);
    }
}

void Rigidbody::DestroyBody()
{
    // Also covers a null m_system when no body was ever made, and makes a second call harmless.
    if (!m_body)
    {
        return;
    }
    PhysicsWorld& world = m_system->GetWorld();
    // Keep the motion, so a body that comes back (re-enabled) carries on as it was.
    m_velocity = world.GetVelocity(m_body);
    m_angularVelocity = world.GetAngularVelocity(m_body);
    // Unregistering happens while m_body is still set. The handle is then cleared before the world
    // destroys the body, so World() already gives null at that point.
    m_system->Unregister(*this);
    const BodyHandle body = m_body;
    m_body = {};
    world.DestroyBody(body);
}

} // namespace sf::physics
