/*
 * Creates, changes, reads and destroys the bodies of a physics world, keeping a Body record beside
 * each Bullet rigid body. Calls resolve a handle to its record first; when that fails, setters
 * leave the bodies alone and getters return a default. Changes to shapes, type, layer or trigger
 * flag take the body out of the Bullet world and put it back, while the others write to it in
 * place. Calls that touch shapes, pose, filtering or user data, or that create or destroy a body,
 * also raise queryChanges, even if they then change nothing.
 */
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/physics/internal/shapes.h"

#include <algorithm>

namespace sf::physics
{

using detail::Body;
using detail::BuildShapes;
using detail::FromBt;
using detail::ShapesValid;
using detail::ToBt;

// [SECTION] Creation and destruction

BodyHandle PhysicsWorld::CreateBody(const BodyDesc& desc)
{
    ++m_state->queryChanges;
    detail::WorldState& s = *m_state;
    // Mass counts for dynamic bodies alone. The comparison is false for NaN, so a NaN mass is
    // refused as well.
    const bool massOk = desc.type != BodyType::Dynamic || desc.mass > 0.0f;
    if (!ShapesValid(desc.shapes, desc.type) || !massOk || desc.layer >= kLayerCount)
    {
        Log(LogLevel::Error, "physics.bad-body",
            "physics: body not created (shapes {}, mass {}, layer {}): give it at least one shape, a positive mass "
            "when dynamic, meshes only on static or kinematic bodies, and a layer below 32",
            desc.shapes.size(), desc.mass, desc.layer);
        return {};
    }

    const BodyHandle handle = s.bodies.Create(std::make_unique<Body>());
    if (!handle)
    {
        return {};
    }
    Body& body = **s.bodies.Get(handle);
    body.handle = handle;
    body.type = desc.type;
    // Other types store 1 instead of the requested mass, so a later SetType to Dynamic finds a
    // positive mass.
    body.mass = desc.type == BodyType::Dynamic ? desc.mass : 1.0f;
    body.drag = desc.drag;
    body.angularDrag = desc.angularDrag;
    body.useGravity = desc.useGravity;
    body.isTrigger = desc.isTrigger;
    body.continuousCollision = desc.continuousCollision;
    body.layer = desc.layer;
    body.constraints = desc.constraints;
    body.material = desc.material;
    body.userData = desc.userData;
    BuildShapes(body, desc.shapes);

    // BuildShapes has to run first, because the collision shape is passed in here. The mass of 0
    // is a placeholder until ApplyTypeAndMass; without a motion state, the pose lives in the rigid
    // body's world transform.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.root.get());
    body.rigid = std::make_unique<btRigidBody>(info);
    // The pointer names the world and the two integers hold the handle's index and generation, so
    // a Bullet object can be traced back to its handle.
    body.rigid->setUserPointer(&s);
    body.rigid->setUserIndex(static_cast<int>(handle.index1));
    body.rigid->setUserIndex2(static_cast<int>(handle.generation));
    body.rigid->setWorldTransform(btTransform(ToBt(desc.rotation), ToBt(desc.position)));
    // Both poses start equal, so a kinematic body does not begin with a velocity derived from a
    // jump.
    body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
    body.rigid->setDamping(0, 0); // drag is applied by Step() with our own rule
    // Linear speed first, then angular: below both, Bullet may put the body to sleep.
    body.rigid->setSleepingThresholds(0.8f, 1.0f);
    detail::StoreMaterial(*body.rigid, body.material);
    // Type, mass and constraints go in before the velocities, which are masked by the resulting
    // axis factors. The body enters the Bullet world last, fully set up.
    s.ApplyTypeAndMass(body);
    SetVelocity(body.handle, desc.velocity);
    SetAngularVelocity(body.handle, desc.angularVelocity);
    s.AddToBullet(body);
    return handle;
}

bool PhysicsWorld::DestroyBody(BodyHandle handle)
{
    ++m_state->queryChanges;
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
    if (body == nullptr)
    {
        // Destroying the same handle twice ends here the second time.
        return false;
    }
    // The handle reads invalid from here on, even while the record waits for removal.
    body->alive = false;
    body->rigid->setUserPointer(nullptr);
    s.DropVehiclesOf(handle);
    s.DropJointsOf(handle);
    // The record is moved out before its slot is freed. Moving the unique_ptr leaves the Body at
    // its address, so the pointer `body` stays usable for the pairs below.
    s.pendingDestroy.push_back(std::move(*s.bodies.Get(handle)));
    s.bodies.Destroy(handle);

    // Exit events are collected first and sent after the loop, since a listener may call back into
    // the world and change s.pairs.
    std::vector<ContactEvent> exits;
    for (detail::Pair& pair : s.pairs)
    {
        if (pair.dead || (pair.a != body && pair.b != body))
        {
            continue;
        }
        pair.dead = true;
        // A pair that was never reported ends silently, so listeners get no Exit for a contact
        // they were not told about.
        if (pair.reported)
        {
            exits.push_back(detail::MakeEvent(pair, ContactPhase::Exit, {}));
        }
    }
    s.DispatchAll(exits);
    // During a step or a dispatch the record stays in pendingDestroy, because Bullet or an outer
    // event loop may still be using the body.
    if (!s.stepping && s.dispatchDepth == 0)
    {
        s.Flush();
    }
    return true;
}

bool PhysicsWorld::IsValid(BodyHandle body) const
{
    return m_state->Resolve(body) != nullptr;
}

size_t PhysicsWorld::BodyCount() const
{
    // Destroyed bodies that wait for removal have already left the pool and are not counted.
    return m_state->bodies.Size();
}

// [SECTION] Body properties

void PhysicsWorld::SetShapes(BodyHandle handle, std::span<const ShapeDesc> shapes)
{
    ++m_state->queryChanges;
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
    if (body == nullptr)
    {
        return;
    }
    // Checked against the type the body has now; on failure it keeps its old shapes.
    if (!ShapesValid(shapes, body->type))
    {
        Log(LogLevel::Error, "physics.bad-body",
            "physics: shapes of body {} not changed: give at least one shape, meshes only on static or kinematic "
            "bodies",
            handle.index1);
        return;
    }
    // Bullet caches the old shape in the broadphase proxy and in contact algorithms: take the body out first.
    s.world.removeRigidBody(body->rigid.get());
    // The old shapes are held in locals until the function returns. The rigid body points at the
    // old root until setCollisionShape, so freeing them sooner would leave it with a dangling
    // pointer.
    auto oldRoot = std::move(body->root);
    auto oldParts = std::move(body->parts);
    auto oldMeshes = std::move(body->meshes);
    BuildShapes(*body, shapes);
    body->rigid->setCollisionShape(body->root.get());
    // Inertia depends on the shape, so the mass properties are applied again before the body goes
    // back in.
    s.ApplyTypeAndMass(*body);
    s.AddToBullet(*body);
    for (detail::Pair& pair : s.pairs)
    {
        if (pair.a == body || pair.b == body)
        {
            // Tracked pairs may name a shape that is gone: index 4 on a body that now has 2 shapes
            // becomes min(4, 1) = 1. ShapesValid demands at least one shape, so the size minus 1
            // cannot wrap round.
            pair.shapeA = std::min<uint32_t>(pair.shapeA, static_cast<uint32_t>(pair.a->shapeUserData.size() - 1));
            pair.shapeB = std::min<uint32_t>(pair.shapeB, static_cast<uint32_t>(pair.b->shapeUserData.size() - 1));
        }
    }
}

void PhysicsWorld::SetPose(BodyHandle handle, const Vec3& position, const Quat& rotation)
{
    ++m_state->queryChanges;
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
    if (body == nullptr)
    {
        return;
    }
    const btTransform pose(ToBt(rotation), ToBt(position));
    body->rigid->setWorldTransform(pose);
    // This is a teleport: setting the interpolation pose too keeps Bullet from reading the jump of
    // a kinematic body as velocity.
    body->rigid->setInterpolationWorldTransform(pose);
    if (body->type == BodyType::Dynamic)
    {
        // A sleeping body would otherwise hang at its new place without being simulated.
        body->rigid->activate(true);
    }
    // Refreshes the broadphase bounds now, so that queries made before the next step find the body
    // where it was put.
    s.world.updateSingleAabb(body->rigid.get());
}

void PhysicsWorld::MoveKinematic(BodyHandle handle, const Vec3& position, const Quat& rotation)
{
    ++m_state->queryChanges;
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
    // Other types are teleported instead; an invalid handle takes the same path and is dropped in
    // SetPose.
    if (body == nullptr || body->type != BodyType::Kinematic)
    {
        SetPose(handle, position, rotation);
        return;
    }
    // Bullet derives a kinematic body's velocity from its interpolation pose (where it was) to its world pose
    // (where it goes) at the start of the step: leave the first one as it is.
    body->rigid->setWorldTransform(btTransform(ToBt(rotation), ToBt(position)));
    s.world.updateSingleAabb(body->rigid.get());
}

Vec3 PhysicsWorld::GetPosition(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? FromBt(body->rigid->getWorldTransform().getOrigin()) : Vec3(0.0f);
}

Quat PhysicsWorld::GetRotation(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? detail::FromBt(body->rigid->getWorldTransform().getRotation()) : core::QuatIdentity();
}

BodyPose PhysicsWorld::GetPose(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    if (body == nullptr)
    {
        return {};
    }
    const btTransform& pose = body->rigid->getWorldTransform();
    // Static and kinematic bodies report sleeping as false, whatever Bullet's activation state
    // says.
    return {.position = FromBt(pose.getOrigin()),
            .rotation = detail::FromBt(pose.getRotation()),
            .sleeping = body->type == BodyType::Dynamic && !body->rigid->isActive()};
}

namespace
{

// Re-enters a body whose type, layer or trigger flag changed, so the broadphase filters its pairs again.
template <typename Change> void Reenter(detail::WorldState& s, BodyHandle handle, Change change)
{
    Body* body = s.Resolve(handle);
    if (body == nullptr)
    {
        return;
    }
    // The change runs while the body is outside the world, and AddToBullet comes last so that the
    // broadphase sees the new values.
    s.world.removeRigidBody(body->rigid.get());
    change(*body);
    s.ApplyTypeAndMass(*body);
    s.AddToBullet(*body);
}

} // namespace

void PhysicsWorld::SetType(BodyHandle handle, BodyType type)
{
    ++m_state->queryChanges;
    const Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type == type)
    {
        return;
    }
    const bool hasMesh = !body->meshes.empty();
    // The rule that ShapesValid applies at creation has to hold here too: a body with mesh shapes
    // cannot become dynamic.
    SF_FAIL_IF(type == BodyType::Dynamic && hasMesh, "physics.dynamic-mesh");
    Reenter(*m_state, handle, [&](Body& b) { b.type = type; });
}

BodyType PhysicsWorld::GetType(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    // An invalid handle reads like a static body; use IsValid to tell them apart. The defaults of
    // the other getters are just as ambiguous.
    return body != nullptr ? body->type : BodyType::Static;
}

void PhysicsWorld::SetMass(BodyHandle handle, float mass)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr)
    {
        return;
    }
    // Written as a negated test so that NaN is refused along with zero and negative masses.
    SF_FAIL_IF(!(mass > 0.0f), "physics.bad-mass");
    body->mass = mass;
    // For other types the mass is just stored; it is applied when SetType re-enters the body as
    // dynamic.
    if (body->type == BodyType::Dynamic)
    {
        m_state->ApplyTypeAndMass(*body);
    }
}

float PhysicsWorld::GetMass(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->mass : 0.0f;
}

void PhysicsWorld::SetDrag(BodyHandle handle, float drag)
{
    if (Body* body = m_state->Resolve(handle))
    {
        // Negative values become 0, and so does NaN, because std::max keeps its first argument
        // when the comparison is false. The value stays in the record, as Bullet's own damping is
        // held at zero.
        body->drag = std::max(0.0f, drag);
    }
}

float PhysicsWorld::GetDrag(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->drag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyHandle handle, float angularDrag)
{
    if (Body* body = m_state->Resolve(handle))
    {
        body->angularDrag = std::max(0.0f, angularDrag);
    }
}

float PhysicsWorld::GetAngularDrag(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->angularDrag : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyHandle handle, bool useGravity)
{
    if (Body* body = m_state->Resolve(handle))
    {
        body->useGravity = useGravity;
        m_state->ApplyTypeAndMass(*body);
    }
}

bool PhysicsWorld::GetUseGravity(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr && body->useGravity;
}

void PhysicsWorld::SetConstraints(BodyHandle handle, Constraints constraints)
{
    if (Body* body = m_state->Resolve(handle))
    {
        body->constraints = constraints;
        // Has to precede the two velocity calls, which mask with the new factors: with Y frozen, a
        // velocity of (3, 2, 0) times (1, 0, 1) becomes (3, 0, 0).
        m_state->ApplyTypeAndMass(*body);
        // Frozen axes also lose the velocity they had.
        SetVelocity(handle, FromBt(body->rigid->getLinearVelocity()));
        SetAngularVelocity(handle, FromBt(body->rigid->getAngularVelocity()));
    }
}

Constraints PhysicsWorld::GetConstraints(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->constraints : Constraints::None;
}

void PhysicsWorld::SetTrigger(BodyHandle handle, bool isTrigger)
{
    ++m_state->queryChanges;
    Reenter(*m_state, handle, [&](Body& b) { b.isTrigger = isTrigger; });
}

bool PhysicsWorld::IsTrigger(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr && body->isTrigger;
}

void PhysicsWorld::SetContinuousCollision(BodyHandle handle, bool continuous)
{
    if (Body* body = m_state->Resolve(handle))
    {
        body->continuousCollision = continuous;
        m_state->ApplyTypeAndMass(*body);
    }
}

bool PhysicsWorld::GetContinuousCollision(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr && body->continuousCollision;
}

void PhysicsWorld::SetLayer(BodyHandle handle, uint32_t layer)
{
    ++m_state->queryChanges;
    // Tested before the handle is resolved, so a bad layer fails even for a body that no longer
    // exists.
    SF_FAIL_IF(layer >= kLayerCount, "physics.bad-layer");
    const Body* body = m_state->Resolve(handle);
    // An unchanged layer skips the re-entry, which would discard the contacts Bullet has cached
    // for the body.
    if (body != nullptr && body->layer != layer)
    {
        Reenter(*m_state, handle, [&](Body& b) { b.layer = layer; });
    }
}

uint32_t PhysicsWorld::GetLayer(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->layer : 0;
}

void PhysicsWorld::SetMaterial(BodyHandle handle, const PhysicsMaterial& material)
{
    if (Body* body = m_state->Resolve(handle))
    {
        body->material = material;
        // The record serves GetMaterial, while this copy is the one attached to the Bullet body;
        // both must change together. No re-entry is needed, since the material plays no part in
        // pair filtering.
        detail::StoreMaterial(*body->rigid, material);
    }
}

PhysicsMaterial PhysicsWorld::GetMaterial(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->material : PhysicsMaterial{};
}

void PhysicsWorld::SetUserData(BodyHandle handle, uint64_t userData)
{
    ++m_state->queryChanges;
    if (Body* body = m_state->Resolve(handle))
    {
        body->userData = userData;
    }
}

uint64_t PhysicsWorld::GetUserData(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->userData : 0;
}

void PhysicsWorld::SetVelocity(BodyHandle handle, const Vec3& velocity)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type == BodyType::Static)
    {
        return;
    }
    // Bullet applies the linear factor to forces only, not to integration: mask frozen axes here.
    body->rigid->setLinearVelocity(ToBt(velocity) * body->rigid->getLinearFactor());
    // Setting zero does not wake a sleeping body. The requested velocity is tested, not the masked
    // one, so a push along a frozen axis still wakes it.
    if (velocity != Vec3(0.0f))
    {
        body->rigid->activate(true);
    }
}

Vec3 PhysicsWorld::GetVelocity(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? FromBt(body->rigid->getLinearVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyHandle handle, const Vec3& angularVelocity)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type == BodyType::Static)
    {
        return;
    }
    // Masked like the linear velocity, so that a frozen rotation axis cannot be given spin. The
    // vector is in radians per second about the world axes.
    body->rigid->setAngularVelocity(ToBt(angularVelocity) * body->rigid->getAngularFactor());
    if (angularVelocity != Vec3(0.0f))
    {
        body->rigid->activate(true);
    }
}

Vec3 PhysicsWorld::GetAngularVelocity(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? FromBt(body->rigid->getAngularVelocity()) : Vec3(0.0f);
}

Vec3 PhysicsWorld::GetPointVelocity(BodyHandle handle, const Vec3& worldPoint) const
{
    const Body* body = m_state->Resolve(handle);
    if (body == nullptr)
    {
        return Vec3(0.0f);
    }
    // Bullet expects the offset from the centre of mass in world axes and returns v + ω × r. With
    // v = (1, 0, 0), ω = (0, 2, 0) and r = (0, 0, 3), the cross product is (6, 0, 0) and the
    // result (7, 0, 0).
    const btVector3 relative = ToBt(worldPoint) - body->rigid->getCenterOfMassPosition();
    return FromBt(body->rigid->getVelocityInLocalPoint(relative));
}

} // namespace sf::physics
