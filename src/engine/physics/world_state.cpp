/*
 * Configures the Bullet world behind PhysicsWorld and keeps it in line with the engine's own
 * settings. Layers and trigger rules decide which bodies pair and which ones a query sees, and
 * ApplyTypeAndMass translates a Body's settings into Bullet's flags, mass and factors. Bullet
 * holds plain pointers to objects owned here, so bodies, joints and vehicles are taken out of it
 * before they are freed. For bodies in pendingDestroy, Flush does this.
 */
#include "engine/physics/internal/world_state.h"

#include "engine/core/assert.h"

#include <algorithm>

namespace sf::physics
{

namespace detail
{

// Joints and vehicles get the same pool size as bodies. Bullet keeps the address of the filter,
// and the filter that of this state, so a WorldState must not move once built. At first all layers
// collide with each other.
WorldState::WorldState(const WorldDesc& worldDesc)
    : desc(worldDesc), bodies(worldDesc.maxBodies, "physics bodies"), vehicles(worldDesc.maxBodies, "physics vehicles"),
      joints(worldDesc.maxBodies, "physics joints")
{
    filter.state = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(desc.gravity));
    // Static bodies move only through SetPose, which refreshes their bounds itself.
    world.setForceUpdateAllAabbs(false);
    layerMatrix.fill(kAllLayers);
}

bool WorldState::QueryAccepts(const btBroadphaseProxy& proxy, const QueryFilter& query) const
{
    const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (object.getUserPointer() == nullptr) // destroyed, awaiting removal
    {
        return false;
    }
    const BodyHandle handle{static_cast<uint32_t>(object.getUserIndex()),
                            static_cast<uint32_t>(object.getUserIndex2())};
    // The object's group bits must share a bit with the mask: group 4 passes mask 5 but not mask
    // 3.
    if (handle == query.ignore || (query.layerMask & static_cast<uint32_t>(proxy.m_collisionFilterGroup)) == 0)
    {
        return false;
    }
    // The query's own setting decides first; the world's default counts only when the query defers
    // to it.
    if (!object.hasContactResponse()) // a trigger
    {
        return query.triggers == TriggerQuery::Collide ||
               (query.triggers == TriggerQuery::UseWorldDefault && desc.queriesHitTriggers);
    }
    return true;
}

// Bullet asks this in place of its own group and mask test, and only when a pair forms. Pairs
// already cached are not asked again, which is why SetLayerCollision re-enters bodies. A proxy
// without a Body pairs with nothing.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const Body* a = BodyOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const Body* b = BodyOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a != nullptr && b != nullptr && state->ShouldPair(*a, *b);
}

// Derives the Bullet state from the Body's settings afresh. The old type and trigger bits are
// cleared first, so it can be repeated after a change of type, mass or constraints.
void WorldState::ApplyTypeAndMass(Body& body)
{
    btRigidBody& rigid = *body.rigid;
    int flags =
        rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.type == BodyType::Static)
    {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    else if (body.type == BodyType::Kinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (body.isTrigger)
    {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    rigid.setCollisionFlags(flags);

    if (body.type == BodyType::Dynamic)
    {
        btVector3 inertia(0, 0, 0);
        body.root->calculateLocalInertia(body.mass, inertia);
        rigid.setMassProps(body.mass, inertia);
    }
    else
    {
        // Mass 0 is Bullet's mark for a body that forces cannot move. A static body also drops the
        // speed it may have had as a dynamic one, while a kinematic body keeps its own.
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setLinearVelocity(body.type == BodyType::Kinematic ? rigid.getLinearVelocity() : btVector3(0, 0, 0));
    }
    // setMassProps changes only the local inertia; this brings the world-space tensor in line with
    // it and the current rotation.
    rigid.updateInertiaTensor();

    // A factor of 0 cancels motion on its axis: freezing position Y alone gives (1, 0, 1).
    const auto freeAxis = [&](Constraints flag) { return HasAll(body.constraints, flag) ? 0.0f : 1.0f; };
    rigid.setLinearFactor(btVector3(freeAxis(Constraints::FreezePositionX), freeAxis(Constraints::FreezePositionY),
                                    freeAxis(Constraints::FreezePositionZ)));
    rigid.setAngularFactor(btVector3(freeAxis(Constraints::FreezeRotationX), freeAxis(Constraints::FreezeRotationY),
                                     freeAxis(Constraints::FreezeRotationZ)));

    // Zero gravity alone would not last, because Bullet writes the world's gravity into a body
    // when it is added or the world's value changes. The flag keeps it from doing so.
    int bulletFlags = rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!body.useGravity || body.type != BodyType::Dynamic)
    {
        bulletFlags |= BT_DISABLE_WORLD_GRAVITY;
    }
    rigid.setFlags(bulletFlags);
    rigid.setGravity(body.useGravity && body.type == BodyType::Dynamic ? world.getGravity() : btVector3(0, 0, 0));

    // Bullet sweeps a sphere inscribed in the shape whenever the body moves farther than that radius in a step.
    btScalar sweepRadius = 0;
    // Half extents of 0.5, 0.2 and 1 m give a radius of 0.2 m. The radius stays 0 for other
    // bodies, and a zero threshold turns the sweep off in Bullet.
    if (body.type == BodyType::Dynamic && body.continuousCollision && !body.isTrigger)
    {
        btVector3 lower;
        btVector3 upper;
        body.root->getAabb(btTransform::getIdentity(), lower, upper);
        const btVector3 half = (upper - lower) * btScalar(0.5);
        sweepRadius = std::min({half.x(), half.y(), half.z()});
    }
    rigid.setCcdMotionThreshold(sweepRadius);
    rigid.setCcdSweptSphereRadius(sweepRadius);

    // Kinematic bodies must stay awake to report triggers; without sleep nothing may deactivate.
    if (body.type == BodyType::Kinematic || !desc.allowSleep)
    {
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        // The forced call is needed because setActivationState leaves a body in
        // DISABLE_DEACTIVATION as it is, so one that was kinematic before could never sleep.
        rigid.forceActivationState(ACTIVE_TAG);
    }
}

// Without a listener the batch is dropped, not kept for later. The depth is a counter, so it stays
// above zero until the outermost dispatch has ended.
void WorldState::DispatchAll(std::span<const ContactEvent> batch)
{
    if (listener == nullptr)
    {
        return;
    }
    ++dispatchDepth;
    for (const ContactEvent& event : batch)
    {
        listener->OnContact(event);
    }
    --dispatchDepth;
}

// Clearing the list frees the bodies, so Bullet has to let go of them first. This must not run
// inside a Bullet step, which is still walking the same bodies.
void WorldState::Flush()
{
    for (const std::unique_ptr<Body>& body : pendingDestroy)
    {
        world.removeRigidBody(body->rigid.get());
    }
    pendingDestroy.clear();
    std::erase_if(pairs, [](const Pair& pair) { return pair.dead; });
}

} // namespace detail

PhysicsWorld::PhysicsWorld(const WorldDesc& desc) : m_state(std::make_unique<detail::WorldState>(desc))
{
    detail::InstallMaterialCombination();
}

PhysicsWorld::~PhysicsWorld()
{
    // Joints go first, since removing a constraint also touches the two bodies it links.
    m_state->joints.ForEach([&](JointHandle, std::unique_ptr<detail::JointRecord>& joint)
                            { m_state->world.removeConstraint(joint->constraint.get()); });
    m_state->vehicles.ForEach([&](VehicleHandle, std::unique_ptr<detail::VehicleRecord>& vehicle)
                              { m_state->world.removeAction(vehicle->action.get()); });
    m_state->bodies.ForEach([&](BodyHandle, std::unique_ptr<detail::Body>& body)
                            { m_state->world.removeRigidBody(body->rigid.get()); });
}

void PhysicsWorld::SetGravity(const Vec3& gravity)
{
    // Bullet hands the new gravity to every body that takes world gravity.
    m_state->world.setGravity(detail::ToBt(gravity));
}

Vec3 PhysicsWorld::GetGravity() const
{
    return detail::FromBt(m_state->world.getGravity());
}

void PhysicsWorld::SetLayerCollision(uint32_t layerA, uint32_t layerB, bool collide)
{
    SF_FAIL_IF(layerA >= kLayerCount || layerB >= kLayerCount, "physics.bad-layer");
    detail::WorldState& s = *m_state;
    // Setting the same value again costs nothing; a real change visits the whole body pool.
    if (s.LayersCollide(layerA, layerB) == collide)
    {
        return;
    }
    if (collide)
    {
        // Both rows are written so that the matrix stays symmetric. For layers 1 and 3, row 1
        // changes bit 3 and row 3 changes bit 1.
        s.layerMatrix[layerA] |= 1u << layerB;
        s.layerMatrix[layerB] |= 1u << layerA;
    }
    else
    {
        s.layerMatrix[layerA] &= ~(1u << layerB);
        s.layerMatrix[layerB] &= ~(1u << layerA);
    }
    // Existing broadphase pairs were filtered with the old matrix: re-enter the bodies of both layers.
    s.bodies.ForEach(
        [&](BodyHandle, std::unique_ptr<detail::Body>& body)
        {
            if (body->layer == layerA || body->layer == layerB)
            {
                s.world.removeRigidBody(body->rigid.get());
                s.AddToBullet(*body);
            }
        });
}

bool PhysicsWorld::GetLayerCollision(uint32_t layerA, uint32_t layerB) const
{
    // The range tests come first and keep a bad layer from indexing the matrix; such a layer reads
    // as not colliding.
    return layerA < kLayerCount && layerB < kLayerCount && m_state->LayersCollide(layerA, layerB);
}

void PhysicsWorld::SetContactListener(ContactListener* listener)
{
    m_state->listener = listener;
}

bool PhysicsWorld::IsStepping() const
{
    return m_state->stepping;
}

double PhysicsWorld::GetSimulationSeconds() const
{
    return m_state->simulationSeconds;
}

uint64_t PhysicsWorld::GetQueryChanges() const
{
    return m_state->queryChanges;
}

} // namespace sf::physics
