/*
 * Wraps a Bullet dynamics world so that callers deal in handles and plain structs. A handle
 * resolves to a heap-allocated Body record, which owns the Bullet objects and the settings that
 * the filter and material hooks read back through the user pointer. Step applies drag, runs one
 * Bullet step, merges contact manifolds into touching pairs sorted by key, and compares them with
 * the previous pairs to derive Enter, Stay and Exit. Destroying a body invalidates its handle at
 * once, but the record is freed only in Flush, outside steps and callbacks. Ray casts walk the
 * broadphase trees directly; sweeps and overlaps use Bullet's tests.
 */
#include "engine/physics/physics_world.h"

// [SECTION] Body records and the world state
// [SECTION] Shapes
// [SECTION] Material combination
// [SECTION] Creation and destruction
// [SECTION] Body properties
// [SECTION] Forces
// [SECTION] Stepping and contact events
// [SECTION] Queries

#include "engine/core/assert.h"
#include "engine/core/log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sf::physics
{

// [SECTION] Body records and the world state ------------------------------------------------------

namespace detail
{

namespace
{

btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

Vec3 FromBt(const btVector3& v)
{
    return Vec3(v.x(), v.y(), v.z());
}

btQuaternion ToBt(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// Quat is constructed with w first and btQuaternion with w last, so the component order differs
// between the two conversions.
Quat FromBt(const btQuaternion& q)
{
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Triangle data must outlive the mesh shape that points into it.
struct MeshData
{
    std::vector<int> indices;
    std::vector<btScalar> vertices;
    // Holds raw pointers into the two vectors above, so they must not grow or be replaced once
    // this is built. Moving the owning unique_ptr is fine, since the buffers stay where they are.
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

} // namespace

// One body with everything Bullet points at on its behalf. Bullet keeps raw pointers to the
// shapes, so root, parts and meshes must last as long as rigid uses them. The record must also
// keep its address, because the user pointer of rigid, Pair and pendingDestroy refer to it.
struct Body
{
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCollisionShape> root;               // the shape given to the body
    std::vector<std::unique_ptr<btCollisionShape>> parts; // children of a compound root
    std::vector<std::unique_ptr<MeshData>> meshes;
    // ShapesValid demands at least one shape, so this is never empty once the body is built: index
    // 0 exists and size() - 1 cannot wrap.
    std::vector<uint64_t> shapeUserData; // by shape (compound child) index
    bool isCompound = false;

    BodyHandle handle;
    // Turns false in DestroyBody, before the record is freed. Bullet still holds the body until
    // Flush, so Resolve, the pair filter, the queries and Step test this flag to leave it out.
    bool alive = true;
    BodyType type = BodyType::Dynamic;
    // Recorded for static and kinematic bodies too, so that a later SetType to Dynamic has a
    // positive mass to work with.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isTrigger = false;
    uint32_t layer = 0;
    Constraints constraints = Constraints::None;
    PhysicsMaterial material;
    uint64_t userData = 0;
    // Taken in Step after drag but before Bullet resolves contacts, so that events can report the
    // speed of the impact instead of the speed after the bounce.
    Vec3 preStepVelocity{0.0f};
    Vec3 pendingAngularAcceleration{0.0f}; // rad/s², applied over the next step
};

namespace
{

// A place for one body, reused after the body is gone. The generation goes up on each destruction,
// so a handle made with generation 1 stops resolving as soon as the slot reaches 2, whoever lives
// there next. The body is held by pointer so that growing the slot vector does not move it.
struct Slot
{
    std::unique_ptr<Body> body;
    uint32_t generation = 1;
};

// A touching pair of bodies. A is the body in the lower slot, so the key orders pairs the same way every run.
struct Pair
{
    uint64_t key = 0;
    Body* a = nullptr;
    Body* b = nullptr;
    bool isTrigger = false;
    bool reported = false; // its Enter went out, so its end must send an Exit
    bool dead = false;     // one side was destroyed; dropped at the next compaction
    // An offset instead of a pointer, because the point vector may reallocate while the pairs are
    // still being collected.
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
    uint32_t shapeA = 0;
    uint32_t shapeB = 0;
};

// The caller passes the body in the lower slot first. Handles with index1 2 and 5 give 2 in the
// high half and 5 in the low half, so sorting by key orders pairs by A and then by B.
uint64_t PairKey(const Body& a, const Body& b)
{
    return (static_cast<uint64_t>(a.handle.index1) << 32) | b.handle.index1;
}

// The user pointer is set in CreateBody. An object without a record, such as the probe of
// OverlapSphere, gives nullptr, so callers that may meet one have to check.
Body* BodyOf(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<Body*>(object->getUserPointer()) : nullptr;
}

// The event of a pair; exits carry no points, and the relative velocity is the one before the step.
ContactEvent MakeEvent(const Pair& pair, ContactPhase phase, std::span<const ContactPoint> points)
{
    ContactEvent event;
    event.phase = phase;
    event.isTrigger = pair.isTrigger;
    event.bodyA = pair.a->handle;
    event.bodyB = pair.b->handle;
    event.userDataA = pair.a->userData;
    event.userDataB = pair.b->userData;
    event.shapeUserDataA = pair.a->shapeUserData[pair.shapeA];
    event.shapeUserDataB = pair.b->shapeUserData[pair.shapeB];
    event.points = points;
    event.relativeVelocity = pair.a->preStepVelocity - pair.b->preStepVelocity;
    return event;
}

} // namespace

struct WorldState;

// Decides which broadphase pairs Bullet looks at: the layer matrix, and only pairs that can report or respond.
struct LayerFilter final : btOverlapFilterCallback
{
    const WorldState* state = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldState
{
    explicit WorldState(const WorldDesc& worldDesc) : desc(worldDesc)
    {
        filter.state = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(desc.gravity));
        // Static bodies move only through SetPose, which refreshes their bounds itself.
        world.setForceUpdateAllAabbs(false);
        layerMatrix.fill(kAllLayers);
    }

    // Turns a handle into its record, or nullptr for a null handle (index1 is 0), an index out of
    // range, an old generation or a body already destroyed. The pointer is good until the next
    // Flush, so it should not be kept across calls that may destroy bodies.
    Body* Resolve(BodyHandle handle) const
    {
        if (handle.index1 == 0 || handle.index1 > slots.size())
        {
            return nullptr;
        }
        const Slot& slot = slots[handle.index1 - 1];
        if (slot.generation != handle.generation || slot.body == nullptr || !slot.body->alive)
        {
            return nullptr;
        }
        return slot.body.get();
    }

    bool LayersCollide(uint32_t a, uint32_t b) const { return (layerMatrix[a] & (1u << b)) != 0; }

    // Pairs that could neither push nor report are refused here, which saves their narrowphase. A
    // pair passes when one side is dynamic, or when one side is a trigger and at least one side
    // can move: a kinematic body meets a static trigger, but two static bodies, or a plain
    // kinematic body and a static wall, are left out.
    bool ShouldPair(const Body& a, const Body& b) const
    {
        if (!a.alive || !b.alive || !LayersCollide(a.layer, b.layer))
        {
            return false;
        }
        const bool dynamic = a.type == BodyType::Dynamic || b.type == BodyType::Dynamic;
        const bool movingTrigger =
            (a.isTrigger || b.isTrigger) && (a.type != BodyType::Static || b.type != BodyType::Static);
        return dynamic || movingTrigger;
    }

    // The common filter of rays, sweeps and overlaps. The checks run from the record itself to the
    // layer mask and then the trigger rule; a body that waits for removal is still in the
    // broadphase and is refused by the first check.
    bool QueryAccepts(const btCollisionObject* object, const QueryFilter& query) const
    {
        const Body* body = BodyOf(object);
        if (body == nullptr || !body->alive || body->handle == query.ignore)
        {
            return false;
        }
        if ((query.layerMask & (1u << body->layer)) == 0)
        {
            return false;
        }
        if (body->isTrigger)
        {
            return query.triggers == TriggerQuery::Collide ||
                   (query.triggers == TriggerQuery::UseWorldDefault && desc.queriesHitTriggers);
        }
        return true;
    }

    // Maps the child index Bullet reports to an index into shapeUserData. Bullet uses the same
    // field for triangle numbers and gives -1 when it has no child, so a body with a single plain
    // shape, or an index out of range, yields 0.
    uint32_t ShapeIndex(const Body& body, int childIndex) const
    {
        if (!body.isCompound || childIndex < 0 || static_cast<size_t>(childIndex) >= body.shapeUserData.size())
        {
            return 0;
        }
        return static_cast<uint32_t>(childIndex);
    }

    void AddToBullet(Body& body)
    {
        // Group and mask let everything through; LayerFilter makes the real decision.
        world.addRigidBody(body.rigid.get(), 1, -1);
    }

    void ApplyTypeAndMass(Body& body);
    void DispatchAll(std::span<const ContactEvent> events);
    void Flush();

    WorldDesc desc;
    // The world keeps pointers to the configuration, dispatcher, broadphase and solver. They are
    // declared before it so that they are built first and destroyed last.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter;
    // Bit b of entry a tells whether layers a and b collide. SetLayerCollision writes both
    // directions, so LayersCollide gives the same answer in either order.
    std::array<uint32_t, kLayerCount> layerMatrix{};

    // A handle's index1 is the position in this vector plus one, which leaves 0 free for the null
    // handle.
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    size_t liveCount = 0;
    // Bodies whose handles are already invalid but whose records callbacks or the running step may
    // still read. Flush empties it.
    std::vector<Body*> pendingDestroy;
    ContactListener* listener = nullptr;
    bool stepping = false;
    // Counts nested event deliveries. While it is above zero, DestroyBody only queues, so a record
    // cannot vanish under a caller further up the stack.
    int dispatchDepth = 0;

    std::vector<Pair> pairs;          // touching at the end of the last step, sorted by key
    std::vector<ContactPoint> points; // the points of `pairs`
    std::vector<Pair> scratchPairs;   // reused every step
    std::vector<ContactPoint> scratchPoints;
    struct Candidate
    {
        uint64_t key;
        const btPersistentManifold* manifold;
    };
    std::vector<Candidate> candidates;
    std::vector<ContactEvent> events;
    struct RayEntry
    {
        const btDbvtNode* node;
        btScalar entry; // ray fraction where it enters the node's box
    };
    mutable std::vector<RayEntry> rayStack; // scratch of ray queries (main thread only)
};

// Bullet asks this when two bounds start to overlap and does not ask again while they do. A change
// to something ShouldPair reads therefore needs the body taken out and added again, as Reenter and
// SetLayerCollision do.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const Body* a = BodyOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const Body* b = BodyOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a != nullptr && b != nullptr && state->ShouldPair(*a, *b);
}

// Pushes the recorded type, mass, constraints and gravity setting into the Bullet body. It can be
// repeated after a change to one of them, and it derives everything from the record, so the record
// must be updated first. It also resets the activation state, which wakes a sleeping dynamic body.
void WorldState::ApplyTypeAndMass(Body& body)
{
    btRigidBody& rigid = *body.rigid;
    // The old bits are cleared before new ones are set, or a body that changed from static to
    // dynamic would keep acting as static.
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
        // Inertia depends on the shape as well as the mass, so this has to run again after
        // SetShapes. Triangle meshes have no usable inertia in Bullet, which is one reason they
        // are barred from dynamic bodies.
        body.root->calculateLocalInertia(body.mass, inertia);
        rigid.setMassProps(body.mass, inertia);
    }
    else
    {
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setLinearVelocity(body.type == BodyType::Kinematic ? rigid.getLinearVelocity() : btVector3(0, 0, 0));
    }
    // The world-space inertia is cached by Bullet, so it has to be refreshed after the mass
    // properties change.
    rigid.updateInertiaTensor();

    // A factor of 0 blocks an axis and 1 leaves it free. With FreezePositionY alone the linear
    // factor becomes (1, 0, 1).
    const auto freeAxis = [&](Constraints flag) { return HasAll(body.constraints, flag) ? 0.0f : 1.0f; };
    rigid.setLinearFactor(btVector3(freeAxis(Constraints::FreezePositionX), freeAxis(Constraints::FreezePositionY),
                                    freeAxis(Constraints::FreezePositionZ)));
    rigid.setAngularFactor(btVector3(freeAxis(Constraints::FreezeRotationX), freeAxis(Constraints::FreezeRotationY),
                                     freeAxis(Constraints::FreezeRotationZ)));

    // Without this flag Bullet writes the world gravity into the body when it is added or when the
    // world's gravity changes, which would undo the zero gravity set below.
    int bulletFlags = rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!body.useGravity || body.type != BodyType::Dynamic)
    {
        bulletFlags |= BT_DISABLE_WORLD_GRAVITY;
    }
    rigid.setFlags(bulletFlags);
    rigid.setGravity(body.useGravity && body.type == BodyType::Dynamic ? world.getGravity() : btVector3(0, 0, 0));

    // Kinematic bodies must stay awake to report triggers; without sleep nothing may deactivate.
    if (body.type == BodyType::Kinematic || !desc.allowSleep)
    {
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        rigid.forceActivationState(ACTIVE_TAG);
    }
}

} // namespace detail

using detail::Body;
using detail::FromBt;
using detail::ToBt;

// [SECTION] Shapes ---------------------------------------------------------------------------------

namespace
{

// Builds one Bullet shape from its description. Negative sizes, as a mirrored scale may give, are
// taken by magnitude. For a mesh the triangle data is stored in body.meshes, because the Bullet
// shape only points to it.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc, detail::Body& body)
{
    switch (desc.type)
    {
    case ShapeType::Box:
        return std::make_unique<btBoxShape>(ToBt(glm::abs(desc.halfExtents)));
    case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(std::abs(desc.radius));
    case ShapeType::Capsule:
    {
        const float radius = std::abs(desc.radius);
        // Bullet wants the length between the cap centres, not the total height. Height 2 with
        // radius 0.5 gives 1; height 0.8 with radius 0.5 would give -0.2 and is clamped to 0,
        // which leaves a sphere.
        const float cylinder = std::max(0.0f, std::abs(desc.height) - 2.0f * radius);
        if (desc.axis == 0)
        {
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        }
        if (desc.axis == 2)
        {
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        }
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ShapeType::Mesh:
    {
        auto mesh = std::make_unique<detail::MeshData>();
        mesh->indices.reserve(desc.indices.size());
        for (const uint32_t index : desc.indices)
        {
            mesh->indices.push_back(static_cast<int>(index));
        }
        mesh->vertices.reserve(desc.vertices.size() * 3);
        for (const Vec3& vertex : desc.vertices)
        {
            mesh->vertices.insert(mesh->vertices.end(), {vertex.x, vertex.y, vertex.z});
        }
        // Both vectors are complete by now, so the pointers handed over stay valid. The strides
        // are given in bytes: three ints per triangle and three scalars per vertex.
        mesh->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(desc.vertices.size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        body.meshes.push_back(std::move(mesh));
        return shape;
    }
    }
    return nullptr;
}

// Checked before anything is built or replaced, so a refusal leaves the world as it was. A mesh
// needs a body that is not dynamic, whole triangles (6 indices pass, 7 do not) and indices that
// stay inside the vertex list, since Bullet would read past the end otherwise.
bool ShapesValid(std::span<const ShapeDesc> shapes, BodyType type)
{
    if (shapes.empty())
    {
        return false;
    }
    for (const ShapeDesc& shape : shapes)
    {
        if (shape.type == ShapeType::Mesh &&
            (type == BodyType::Dynamic || shape.indices.size() < 3 || shape.indices.size() % 3 != 0 ||
             std::any_of(shape.indices.begin(), shape.indices.end(),
                         [&](uint32_t i) { return i >= shape.vertices.size(); })))
        {
            return false;
        }
    }
    return true;
}

// Builds the body's collision shape: the shape itself when there is one at the origin, else a compound.
void BuildShapes(detail::Body& body, std::span<const ShapeDesc> shapes)
{
    // The old shapes are freed here, so a caller that changes an existing body must first take it
    // out of the world and move them aside, as SetShapes does.
    body.parts.clear();
    body.meshes.clear();
    body.shapeUserData.clear();
    // A single shape at the body's origin needs no wrapper, which spares Bullet the compound's
    // extra work. A lone shape with an offset or a rotation still needs a compound, since a Bullet
    // shape has no placement of its own.
    const bool placed =
        shapes.size() == 1 && shapes[0].center == Vec3(0.0f) && shapes[0].rotation == core::QuatIdentity();
    body.isCompound = !placed;
    if (placed)
    {
        body.root = MakeShape(shapes[0], body);
        body.shapeUserData.push_back(shapes[0].userData);
        return;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
    for (const ShapeDesc& desc : shapes)
    {
        // The compound does not own its children, so parts keeps them alive. Children and user
        // data are added in the same order, which is what lets ShapeIndex use the child index
        // directly.
        body.parts.push_back(MakeShape(desc, body));
        compound->addChildShape(btTransform(ToBt(desc.rotation), ToBt(desc.center)), body.parts.back().get());
        body.shapeUserData.push_back(desc.userData);
    }
    body.root = std::move(compound);
}

// [SECTION] Material combination -------------------------------------------------------------------

float Combine(float a, float b, CombineMode modeA, CombineMode modeB)
{
    // The enumerators are declared in rising order of priority, so the larger one is the rule that
    // wins. Friction 0.6 (Average) against 0.2 (Minimum) uses Minimum and gives 0.2; with Average
    // on both sides it is 0.4. Reordering CombineMode would change the outcome.
    switch (std::max(modeA, modeB))
    {
    case CombineMode::Average:
        return 0.5f * (a + b);
    case CombineMode::Minimum:
        return std::min(a, b);
    case CombineMode::Multiply:
        return a * b;
    case CombineMode::Maximum:
        return std::max(a, b);
    }
    return a * b;
}

btScalar CombinedFriction(const btCollisionObject* object0, const btCollisionObject* object1)
{
    const Body* a = detail::BodyOf(object0);
    const Body* b = detail::BodyOf(object1);
    // Without a record on both sides there are no combine modes to consult, so the values stored
    // in the Bullet objects are multiplied.
    if (a == nullptr || b == nullptr)
    {
        return object0->getFriction() * object1->getFriction();
    }
    return Combine(a->material.friction, b->material.friction, a->material.frictionCombine,
                   b->material.frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* object0, const btCollisionObject* object1)
{
    const Body* a = detail::BodyOf(object0);
    const Body* b = detail::BodyOf(object1);
    if (a == nullptr || b == nullptr)
    {
        return object0->getRestitution() * object1->getRestitution();
    }
    return Combine(a->material.bounciness, b->material.bounciness, a->material.bounceCombine,
                   b->material.bounceCombine);
}

} // namespace

// [SECTION] Creation and destruction ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const WorldDesc& desc) : m_state(std::make_unique<detail::WorldState>(desc))
{
    // Bullet asks these two hooks for every new contact point; they read our materials from the body
    // records, so every world gets the same pure functions and installing them again is harmless.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

// The slots are declared after the Bullet world and are therefore destroyed before it. The bodies
// are taken out here so that the world does not hold pointers to freed ones while it shuts down.
// Records that still wait in pendingDestroy are covered too, as they remain in their slots. No
// Exit events are sent.
PhysicsWorld::~PhysicsWorld()
{
    for (detail::Slot& slot : m_state->slots)
    {
        if (slot.body != nullptr)
        {
            m_state->world.removeRigidBody(slot.body->rigid.get());
        }
    }
}

// Validates first, then claims a slot, fills the record, builds the Bullet body from it and adds
// it to the world last. A refused description returns a null handle before a slot is taken, so
// there is nothing to undo. It may be called from a contact callback; the new body takes part from
// the next step.
BodyHandle PhysicsWorld::CreateBody(const BodyDesc& desc)
{
    detail::WorldState& s = *m_state;
    const bool massOk = desc.type != BodyType::Dynamic || desc.mass > 0.0f;
    if (!ShapesValid(desc.shapes, desc.type) || !massOk || desc.layer >= kLayerCount)
    {
        Log(LogLevel::Error, "physics.bad-body",
            "physics: body not created (shapes {}, mass {}, layer {}): give it at least one shape, a positive mass "
            "when dynamic, meshes only on static or kinematic bodies, and a layer below 32",
            desc.shapes.size(), desc.mass, desc.layer);
        return {};
    }

    uint32_t slotIndex = 0;
    if (!s.freeSlots.empty())
    {
        // The slot keeps the generation that DestroyBody raised, so handles to its former body do
        // not match the new one.
        slotIndex = s.freeSlots.back();
        s.freeSlots.pop_back();
    }
    else
    {
        slotIndex = static_cast<uint32_t>(s.slots.size());
        s.slots.emplace_back();
    }
    detail::Slot& slot = s.slots[slotIndex];
    slot.body = std::make_unique<Body>();
    Body& body = *slot.body;
    body.handle = BodyHandle{slotIndex + 1, slot.generation};
    body.type = desc.type;
    // Other types get 1 whatever the description says, because their mass is not validated and
    // could be zero.
    body.mass = desc.type == BodyType::Dynamic ? desc.mass : 1.0f;
    body.drag = desc.drag;
    body.angularDrag = desc.angularDrag;
    body.useGravity = desc.useGravity;
    body.isTrigger = desc.isTrigger;
    body.layer = desc.layer;
    body.constraints = desc.constraints;
    body.material = desc.material;
    body.userData = desc.userData;
    BuildShapes(body, desc.shapes);

    // Starts with mass 0 and no motion state. ApplyTypeAndMass sets the real mass, and poses are
    // read straight from the world transform.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.root.get());
    body.rigid = std::make_unique<btRigidBody>(info);
    body.rigid->setUserPointer(&body);
    body.rigid->setWorldTransform(btTransform(ToBt(desc.rotation), ToBt(desc.position)));
    // Bullet measures a kinematic body's velocity from this pose to the world pose. Left at its
    // default, the first step would see a jump from the origin to the start position.
    body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
    body.rigid->setDamping(0, 0); // drag is applied by Step() with our own rule
    body.rigid->setSleepingThresholds(0.8f, 1.0f);
    // Has to come before the velocities, which are masked by the axis factors set here, and before
    // the body is added, since Bullet sorts bodies by their flags at that moment.
    s.ApplyTypeAndMass(body);
    SetVelocity(body.handle, desc.velocity);
    SetAngularVelocity(body.handle, desc.angularVelocity);
    s.AddToBullet(body);
    ++s.liveCount;
    return body.handle;
}

// Sends a ready-made batch to the listener. The caller owns the batch and must keep it out of
// reach of the callbacks, which may destroy further bodies and so start a nested delivery.
void detail::WorldState::DispatchAll(std::span<const ContactEvent> batch)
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

// Invalidates the handle, marks the body's touching pairs dead, sends Exit for those whose Enter
// went out, and frees the record now or in a later Flush. Returns false for a handle that no
// longer resolves, so destroying twice is harmless.
bool PhysicsWorld::DestroyBody(BodyHandle handle)
{
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
    if (body == nullptr)
    {
        return false;
    }
    // The handle reads invalid from here on, even while the record waits for removal.
    body->alive = false;
    detail::Slot& slot = s.slots[handle.index1 - 1];
    // The record keeps its old handle, so the Exit events built below name the body by the handle
    // that listeners know, although it no longer resolves.
    ++slot.generation;
    --s.liveCount;

    // Collected in a local list before delivery, because a callback may destroy another body and
    // walk the pair list itself.
    std::vector<ContactEvent> exits;
    for (detail::Pair& pair : s.pairs)
    {
        if (pair.dead || (pair.a != body && pair.b != body))
        {
            continue;
        }
        // Marked before the events go out, so a pair ends once. If the listener reacts to the Exit
        // of A and B by destroying B, that call finds the pair dead and sends no second Exit.
        pair.dead = true;
        if (pair.reported)
        {
            exits.push_back(detail::MakeEvent(pair, ContactPhase::Exit, {}));
        }
    }
    s.pendingDestroy.push_back(body);
    s.DispatchAll(exits);
    // Inside a step or callback the removal is left to the outermost caller: to Step, or to the
    // DestroyBody whose delivery is running. That one flushes the bodies queued by nested calls
    // together with its own.
    if (!s.stepping && s.dispatchDepth == 0)
    {
        s.Flush();
    }
    return true;
}

// Frees the queued bodies. It must not run while an event is being delivered or Bullet is
// simulating, since both may still use the records.
void detail::WorldState::Flush()
{
    for (Body* body : pendingDestroy)
    {
        // Bullet has to let go of the body, its proxy and its cached contacts before the record
        // and its shapes are freed.
        world.removeRigidBody(body->rigid.get());
        const uint32_t index = body->handle.index1 - 1;
        slots[index].body.reset();
        // A slot whose generation would wrap is retired, so no old handle can ever match it again.
        if (slots[index].generation != std::numeric_limits<uint32_t>::max())
        {
            freeSlots.push_back(index);
        }
    }
    pendingDestroy.clear();
    // Dead pairs point at records that were just freed. The predicate reads only the flag, and
    // dropping them here keeps the next step from following those pointers.
    std::erase_if(pairs, [](const Pair& pair) { return pair.dead; });
}

bool PhysicsWorld::IsValid(BodyHandle body) const
{
    return m_state->Resolve(body) != nullptr;
}

// Counts bodies with a valid handle; one that waits for Flush is already left out.
size_t PhysicsWorld::BodyCount() const
{
    return m_state->liveCount;
}

// [SECTION] Body properties ------------------------------------------------------------------------

void PhysicsWorld::SetShapes(BodyHandle handle, std::span<const ShapeDesc> shapes)
{
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
    if (body == nullptr)
    {
        return;
    }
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
    // The Bullet body still points at the old shape until setCollisionShape runs. Holding the old
    // shapes in locals keeps them alive until the function ends.
    auto oldRoot = std::move(body->root);
    auto oldParts = std::move(body->parts);
    auto oldMeshes = std::move(body->meshes);
    BuildShapes(*body, shapes);
    body->rigid->setCollisionShape(body->root.get());
    s.ApplyTypeAndMass(*body);
    s.AddToBullet(*body);
    for (detail::Pair& pair : s.pairs)
    {
        if (pair.a == body || pair.b == body)
        {
            // The pairs of the last step remember shape indices that may not exist any more, and
            // an Exit would look them up. With child 2 remembered and one shape left, the index
            // becomes 0.
            pair.shapeA = std::min<uint32_t>(pair.shapeA, static_cast<uint32_t>(pair.a->shapeUserData.size() - 1));
            pair.shapeB = std::min<uint32_t>(pair.shapeB, static_cast<uint32_t>(pair.b->shapeUserData.size() - 1));
        }
    }
}

// Teleports a body without giving it a speed: setting the interpolation pose to the same value
// means Bullet sees no motion between the two. A dynamic body keeps the velocity it had and is
// woken, since its new place may have nothing to rest on.
void PhysicsWorld::SetPose(BodyHandle handle, const Vec3& position, const Quat& rotation)
{
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
    if (body == nullptr)
    {
        return;
    }
    const btTransform pose(ToBt(rotation), ToBt(position));
    body->rigid->setWorldTransform(pose);
    body->rigid->setInterpolationWorldTransform(pose);
    if (body->type == BodyType::Dynamic)
    {
        body->rigid->activate(true);
    }
    // Bullet refreshes the bounds of active bodies only, because forced updates are turned off in
    // WorldState. Without this call queries would look for a static or sleeping body in its old
    // place.
    s.world.updateSingleAabb(body->rigid.get());
}

// For a kinematic body the move counts as motion, so the next step derives a velocity from it and
// can push what stands in the way. Other types, which have no such derived velocity, are
// teleported by SetPose; a handle that does not resolve goes there too and is ignored.
void PhysicsWorld::MoveKinematic(BodyHandle handle, const Vec3& position, const Quat& rotation)
{
    detail::WorldState& s = *m_state;
    Body* body = s.Resolve(handle);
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
    // The change is made while the body is outside the world, because both removal and insertion
    // depend on the type flags it has at that moment. The list of touching pairs is left alone, so
    // the next step decides whether a pair stays or exits.
    s.world.removeRigidBody(body->rigid.get());
    change(*body);
    s.ApplyTypeAndMass(*body);
    s.AddToBullet(*body);
}

} // namespace

void PhysicsWorld::SetType(BodyHandle handle, BodyType type)
{
    const Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type == type)
    {
        return;
    }
    // Mesh shapes are refused on dynamic bodies here as in ShapesValid, because ApplyTypeAndMass
    // would ask the mesh for an inertia.
    const bool hasMesh = !body->meshes.empty();
    SF_FAIL_IF(type == BodyType::Dynamic && hasMesh, "physics.dynamic-mesh");
    Reenter(*m_state, handle, [&](Body& b) { b.type = type; });
}

BodyType PhysicsWorld::GetType(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->type : BodyType::Static;
}

void PhysicsWorld::SetMass(BodyHandle handle, float mass)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr)
    {
        return;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    SF_FAIL_IF(!(mass > 0.0f), "physics.bad-mass");
    body->mass = mass;
    // For other types the value is only remembered and takes effect when SetType makes the body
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
        // A negative drag would speed the body up, and could make the divisor 1 + drag * dt in
        // Step reach zero.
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
        // The new axis factors must be in place first, because the two velocity setters below use
        // them as the mask.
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
    Reenter(*m_state, handle, [&](Body& b) { b.isTrigger = isTrigger; });
}

bool PhysicsWorld::IsTrigger(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr && body->isTrigger;
}

void PhysicsWorld::SetLayer(BodyHandle handle, uint32_t layer)
{
    SF_FAIL_IF(layer >= kLayerCount, "physics.bad-layer");
    const Body* body = m_state->Resolve(handle);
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
    }
}

PhysicsMaterial PhysicsWorld::GetMaterial(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    return body != nullptr ? body->material : PhysicsMaterial{};
}

void PhysicsWorld::SetUserData(BodyHandle handle, uint64_t userData)
{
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
    // Setting a zero velocity does not wake a sleeping body, so code that stops a body each frame
    // does not keep it awake.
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
    // The result is the linear velocity plus the spin crossed with this arm. A body at rest that
    // turns at (0, 2, 0) rad/s moves a point 1 m along +X at (0, 0, -2) m/s.
    const btVector3 relative = ToBt(worldPoint) - body->rigid->getCenterOfMassPosition();
    return FromBt(body->rigid->getVelocityInLocalPoint(relative));
}

// [SECTION] Forces ---------------------------------------------------------------------------------

void PhysicsWorld::AddForce(BodyHandle handle, const Vec3& force, ForceMode mode)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    btRigidBody& rigid = *body->rigid;
    // Bullet does not integrate sleeping bodies, so the body is woken before the push; otherwise
    // it would have no visible effect.
    rigid.activate(true);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyCentralForce(ToBt(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass again, which cancels this factor: 3 m/s² on 10 kg is applied
        // as 30 N and yields 3 m/s².
        rigid.applyCentralForce(ToBt(force) * body->mass);
        break;
    case ForceMode::Impulse:
        rigid.applyCentralImpulse(ToBt(force));
        break;
    case ForceMode::VelocityChange:
        // Writes the velocity directly, so the frozen axes have to be masked here; the force and
        // impulse calls apply the linear factor themselves.
        rigid.setLinearVelocity(rigid.getLinearVelocity() + ToBt(force) * rigid.getLinearFactor());
        break;
    }
}

void PhysicsWorld::AddForceAtPosition(BodyHandle handle, const Vec3& force, const Vec3& worldPoint, ForceMode mode)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    btRigidBody& rigid = *body->rigid;
    // The push splits into the same force through the centre of mass and a torque of arm x force.
    // Pushing (10, 0, 0) at a point 1 m above the centre adds a torque of (0, 0, -10).
    const btVector3 arm = ToBt(worldPoint) - rigid.getCenterOfMassPosition();
    AddForce(handle, force, mode);
    AddTorque(handle, FromBt(arm.cross(ToBt(force))), mode);
}

// Follows AddForce, except that an angular acceleration is not turned into a torque. Inertia
// differs by axis, so the value is summed in the record and Step applies it to the angular
// velocity.
void PhysicsWorld::AddTorque(BodyHandle handle, const Vec3& torque, ForceMode mode)
{
    Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    btRigidBody& rigid = *body->rigid;
    rigid.activate(true);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyTorque(ToBt(torque));
        break;
    case ForceMode::Acceleration:
        // Inertia-free: Step() adds it to the angular velocity over the step.
        body->pendingAngularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        rigid.applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
        rigid.setAngularVelocity(rigid.getAngularVelocity() + ToBt(torque) * rigid.getAngularFactor());
        break;
    }
}

void PhysicsWorld::AddExplosionForce(BodyHandle handle, float force, const Vec3& center, float radius,
                                     float upwardsModifier, ForceMode mode)
{
    const Body* body = m_state->Resolve(handle);
    if (body == nullptr || body->type != BodyType::Dynamic)
    {
        return;
    }
    // Only the direction uses this lowered centre; the reach and the falloff are measured from the
    // real one. With centre (0, 0, 0), upwardsModifier 5, radius 10 and the body at (5, 0, 0), the
    // falloff is 0.5 and the direction about (0.71, 0.71, 0), so a force of 100 pushes with 50,
    // half sideways and half up.
    const Vec3 origin = center - Vec3(0.0f, upwardsModifier, 0.0f);
    const Vec3 position = FromBt(body->rigid->getCenterOfMassPosition());
    const Vec3 offset = position - origin;
    const float distance = glm::length(offset);
    // A radius of zero or less means no limit, and the falloff below then stays at 1 at each
    // distance.
    if (radius > 0.0f && glm::length(position - center) > radius)
    {
        return;
    }
    const float falloff = radius > 0.0f ? 1.0f - std::min(1.0f, glm::length(position - center) / radius) : 1.0f;
    // A body sitting exactly on the blast is pushed straight up.
    const Vec3 direction = distance > 1e-6f ? offset / distance : Vec3(0.0f, 1.0f, 0.0f);
    AddForce(handle, direction * (force * falloff), mode);
}

void PhysicsWorld::WakeUp(BodyHandle handle)
{
    if (Body* body = m_state->Resolve(handle))
    {
        body->rigid->activate(true);
    }
}

bool PhysicsWorld::IsSleeping(BodyHandle handle) const
{
    const Body* body = m_state->Resolve(handle);
    // Static and kinematic bodies report false whatever state Bullet keeps for them, so callers
    // can read true as a dynamic body at rest.
    return body != nullptr && body->type == BodyType::Dynamic && !body->rigid->isActive();
}

// [SECTION] Stepping and contact events ------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& gravity)
{
    // Bullet hands the new gravity to every body that takes world gravity.
    m_state->world.setGravity(ToBt(gravity));
}

Vec3 PhysicsWorld::GetGravity() const
{
    return FromBt(m_state->world.getGravity());
}

void PhysicsWorld::SetLayerCollision(uint32_t layerA, uint32_t layerB, bool collide)
{
    SF_FAIL_IF(layerA >= kLayerCount || layerB >= kLayerCount, "physics.bad-layer");
    detail::WorldState& s = *m_state;
    // Nothing to do when the answer is unchanged, which avoids walking the slots and dropping
    // cached contacts for no gain.
    if (s.LayersCollide(layerA, layerB) == collide)
    {
        return;
    }
    if (collide)
    {
        // Both entries are written so that the matrix stays symmetric; when the layers are equal
        // the two lines set the same bit.
        s.layerMatrix[layerA] |= 1u << layerB;
        s.layerMatrix[layerB] |= 1u << layerA;
    }
    else
    {
        s.layerMatrix[layerA] &= ~(1u << layerB);
        s.layerMatrix[layerB] &= ~(1u << layerA);
    }
    // Existing broadphase pairs were filtered with the old matrix: re-enter the bodies of both layers.
    for (detail::Slot& slot : s.slots)
    {
        Body* body = slot.body.get();
        if (body != nullptr && body->alive && (body->layer == layerA || body->layer == layerB))
        {
            // The body itself has not changed, so it is added again without ApplyTypeAndMass.
            // Leaving and entering is enough to make Bullet ask LayerFilter about its neighbours
            // again.
            s.world.removeRigidBody(body->rigid.get());
            s.AddToBullet(*body);
        }
    }
}

bool PhysicsWorld::GetLayerCollision(uint32_t layerA, uint32_t layerB) const
{
    // The range checks come first, because LayersCollide indexes the matrix and shifts by the
    // layer without checking. A layer out of range collides with nothing.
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

// One fixed step: apply drag and record impact velocities, clear old trigger contacts, simulate,
// gather the touching pairs, compare them with the last step's, deliver the events, then free the
// bodies destroyed meanwhile. The events are complete before the first callback runs, so callbacks
// cannot disturb the comparison.
void PhysicsWorld::Step(float dt)
{
    detail::WorldState& s = *m_state;
    SF_ASSERT(!s.stepping, "PhysicsWorld::Step called from inside a contact callback");
    // While this is set DestroyBody queues its bodies, and they are freed by the Flush at the end.
    s.stepping = true;

    // Drag, inertia-free angular acceleration, and the velocities that contacts report as impact speed.
    for (detail::Slot& slot : s.slots)
    {
        Body* body = slot.body.get();
        if (body == nullptr || !body->alive || body->type == BodyType::Static)
        {
            continue;
        }
        btRigidBody& rigid = *body->rigid;
        // Sleeping bodies are left alone. Their velocity does not move them, and writing to it has
        // no use until something wakes them.
        if (body->type == BodyType::Dynamic && rigid.isActive())
        {
            btVector3 angular = rigid.getAngularVelocity();
            if (body->pendingAngularAcceleration != Vec3(0.0f))
            {
                // Acts for one step and is then cleared, as forces are: 4 rad/s² over 0.02 s adds
                // 0.08 rad/s. The angular factor keeps frozen axes still.
                angular += ToBt(body->pendingAngularAcceleration) * dt * rigid.getAngularFactor();
                body->pendingAngularAcceleration = Vec3(0.0f);
            }
            if (body->drag > 0.0f)
            {
                // Dividing, unlike subtracting drag * v * dt, cannot turn the velocity around. At
                // dt 0.02, drag 1 takes 10 m/s to about 9.8, and even drag 100 only takes it to
                // about 3.3.
                rigid.setLinearVelocity(rigid.getLinearVelocity() / (1.0f + body->drag * dt));
            }
            rigid.setAngularVelocity(body->angularDrag > 0.0f ? angular / (1.0f + body->angularDrag * dt) : angular);
        }
        body->preStepVelocity = FromBt(rigid.getLinearVelocity());
    }

    // A trigger overlap is what this step's narrowphase finds, nothing older: a persistent point from where a
    // body entered deep into a trigger would otherwise outlive the overlap. Triggers need no warm start.
    const int oldManifolds = s.dispatcher.getNumManifolds();
    for (int i = 0; i < oldManifolds; ++i)
    {
        btPersistentManifold* manifold = s.dispatcher.getManifoldByIndexInternal(i);
        const Body* a = detail::BodyOf(manifold->getBody0());
        const Body* b = detail::BodyOf(manifold->getBody1());
        // Bullet skips the narrowphase of a pair whose bodies both rest (asleep, or static): its overlap stands.
        const bool tested = manifold->getBody0()->isActive() || manifold->getBody1()->isActive();
        if (a != nullptr && b != nullptr && (a->isTrigger || b->isTrigger) && tested)
        {
            manifold->clearManifold();
        }
    }

    // With zero substeps Bullet takes a single step of dt and keeps no leftover time, so one call
    // to Step matches one round of contact comparison.
    s.world.stepSimulation(dt, 0, dt);

    // Touching pairs: every manifold with a point closer than touchDistance. Compound bodies give one manifold
    // per child pair, so candidates are sorted by pair key and merged.
    s.candidates.clear();
    // Bullet keeps a manifold while the bounds of two bodies overlap, even with no contact in it,
    // so its presence alone does not mean that they touch.
    const int manifoldCount = s.dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        const btPersistentManifold* manifold = s.dispatcher.getManifoldByIndexInternal(i);
        const Body* a = detail::BodyOf(manifold->getBody0());
        const Body* b = detail::BodyOf(manifold->getBody1());
        if (a == nullptr || b == nullptr || !a->alive || !b->alive)
        {
            continue;
        }
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts() && !touching; ++p)
        {
            // Bullet also keeps points with a small gap between the surfaces. With the default
            // touchDistance of 0.01, a point 0.005 m apart counts and one 0.015 m apart does not.
            touching = manifold->getContactPoint(p).getDistance() <= s.desc.touchDistance;
        }
        if (touching)
        {
            // The same pair gets the same key whichever body Bullet lists first.
            const uint64_t key =
                a->handle.index1 < b->handle.index1 ? detail::PairKey(*a, *b) : detail::PairKey(*b, *a);
            s.candidates.push_back({key, manifold});
        }
    }
    std::stable_sort(s.candidates.begin(), s.candidates.end(),
                     [](const auto& x, const auto& y) { return x.key < y.key; });

    s.scratchPairs.clear();
    s.scratchPoints.clear();
    for (const auto& candidate : s.candidates)
    {
        Body* body0 = detail::BodyOf(candidate.manifold->getBody0());
        Body* body1 = detail::BodyOf(candidate.manifold->getBody1());
        // Bullet's normal points from body1 to body0; we want it from B to A.
        const bool swapped = body0->handle.index1 > body1->handle.index1;
        Body* a = swapped ? body1 : body0;
        Body* b = swapped ? body0 : body1;
        // Candidates are sorted, so the manifolds of one pair follow each other and a look at the
        // last pair is enough to merge them. It also keeps the points of a pair contiguous, as
        // firstPoint and pointCount require.
        if (s.scratchPairs.empty() || s.scratchPairs.back().key != candidate.key)
        {
            // A pair names one shape on each side, taken from its first manifold, even when
            // several children of a compound touch.
            const btManifoldPoint& first = candidate.manifold->getContactPoint(0);
            const int childA = swapped ? first.m_index1 : first.m_index0;
            const int childB = swapped ? first.m_index0 : first.m_index1;
            s.scratchPairs.push_back(detail::Pair{.key = candidate.key,
                                                  .a = a,
                                                  .b = b,
                                                  .isTrigger = a->isTrigger || b->isTrigger,
                                                  .firstPoint = static_cast<uint32_t>(s.scratchPoints.size()),
                                                  .shapeA = s.ShapeIndex(*a, childA),
                                                  .shapeB = s.ShapeIndex(*b, childB)});
        }
        detail::Pair& pair = s.scratchPairs.back();
        // Triggers carry no points, so pointCount stays 0 and their span is empty.
        if (pair.isTrigger)
        {
            continue;
        }
        for (int p = 0; p < candidate.manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = candidate.manifold->getContactPoint(p);
            if (point.getDistance() > s.desc.touchDistance)
            {
                continue;
            }
            // When the bodies trade places both the sign of the normal and the side of the point
            // change. With body0 in slot 5 and body1 in slot 2, A is body1: Bullet's normal runs
            // from A to B and is negated, and the surface of B is the one Bullet calls A.
            const btVector3 normal = swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            const btVector3& onB = swapped ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
            s.scratchPoints.push_back(ContactPoint{FromBt(onB), FromBt(normal), point.getDistance()});
            ++pair.pointCount;
        }
    }

    // Compare with the pairs of the previous step (both sorted by key): Enter / Stay now, Exit for the rest.
    s.events.clear();
    // The old pairs move to a local and the new ones become s.pairs before events are delivered,
    // because DestroyBody marks the pairs it finds in s.pairs.
    std::vector<detail::Pair> previous = std::move(s.pairs);
    s.pairs = std::move(s.scratchPairs);
    // Swapped before the events are made, since their spans point into s.points. The vector is not
    // touched again until the next step.
    s.points.swap(s.scratchPoints);
    std::vector<size_t> enterIndex;
    size_t old = 0;
    for (size_t i = 0; i < s.pairs.size(); ++i)
    {
        detail::Pair& pair = s.pairs[i];
        // Both lists are sorted by key, so one forward walk finds the matches. With old keys 3 and
        // 7 and new keys 7 and 9, 7 gives Stay, 9 gives Enter, and the later loop gives Exit for
        // 3.
        while (old < previous.size() && previous[old].key < pair.key)
        {
            ++old;
        }
        // A dead pair does not count as a match: its slot may hold a new body, and the same key
        // would then stand for a fresh contact that deserves an Enter.
        const bool stays = old < previous.size() && previous[old].key == pair.key && !previous[old].dead;
        // Carries over whether the listener has heard of this pair. For a new pair it stays false
        // until its Enter is about to be delivered.
        pair.reported = stays && previous[old].reported;
        const ContactPhase phase = pair.reported ? ContactPhase::Stay : ContactPhase::Enter;
        s.events.push_back(detail::MakeEvent(
            pair, phase, std::span<const ContactPoint>(s.points.data() + pair.firstPoint, pair.pointCount)));
        enterIndex.push_back(i);
    }
    // Events below this index are Enter or Stay and belong to the pair that enterIndex names; the
    // ones after it are exits, which have no entry in the new list.
    const size_t touchingEvents = s.events.size();
    size_t current = 0;
    for (const detail::Pair& pair : previous)
    {
        while (current < s.pairs.size() && s.pairs[current].key < pair.key)
        {
            ++current;
        }
        const bool stillTouching = current < s.pairs.size() && s.pairs[current].key == pair.key;
        // Exit goes out only for pairs whose Enter did. Dead pairs are skipped because DestroyBody
        // has already ended them.
        if (!pair.dead && pair.reported && !stillTouching)
        {
            s.events.push_back(detail::MakeEvent(pair, ContactPhase::Exit, {}));
        }
    }

    // Deliver. A callback may destroy bodies: their touching pairs are marked dead (and sent their Exit) at
    // once, so later Enter/Stay events of those pairs are skipped here.
    if (s.listener != nullptr)
    {
        ++s.dispatchDepth;
        s.listener->OnSimulated();
        for (size_t i = 0; i < s.events.size(); ++i)
        {
            if (i < touchingEvents)
            {
                detail::Pair& pair = s.pairs[enterIndex[i]];
                if (pair.dead)
                {
                    continue;
                }
                // Set before the callback, so that a listener which destroys one of the two bodies
                // during Enter still gets the matching Exit. A pair destroyed before its turn is
                // dead and unreported, so it produces neither event.
                pair.reported = true;
            }
            // Copy: the listener may create bodies, which must not invalidate what it is reading.
            const ContactEvent event = s.events[i];
            s.listener->OnContact(event);
        }
        --s.dispatchDepth;
    }
    else
    {
        // With no listener the pairs count as reported. One that is attached later hears Stay for
        // contacts that already exist, and Exit when they end, but no Enter.
        for (detail::Pair& pair : s.pairs)
        {
            pair.reported = true;
        }
    }

    // Cleared before Flush, which now frees the bodies that callbacks destroyed; the events and
    // their points are finished with by this time.
    s.stepping = false;
    s.Flush();
}

// [SECTION] Queries --------------------------------------------------------------------------------

namespace
{

// Collects ray hits either as the nearest one or as a full list. It leaves the hit point empty,
// because Raycast and RaycastAll compute it from the distance. The filter is held by reference and
// must outlive the query.
struct RayCallback final : btCollisionWorld::RayResultCallback
{
    RayCallback(const detail::WorldState& state, const QueryFilter& query, bool collectAll, float rayLength)
        : s(state), filter(query), all(collectAll), length(rayLength)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return s.QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const Body* body = detail::BodyOf(result.m_collisionObject);
        // Bullet reports normals in either space depending on the shape, so a local one is turned
        // by the object's rotation.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // For a compound this field carries the child index. It is absent for a simple shape, and
        // 0 then names the only shape.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        RaycastHit hit{.body = body->handle,
                       .userData = body->userData,
                       .shapeUserData = body->shapeUserData[s.ShapeIndex(*body, child)],
                       .normal = FromBt(normal.safeNormalize()),
                       .distance = result.m_hitFraction * length};
        // hasHit() tests this pointer, so it has to be set on each hit.
        m_collisionObject = result.m_collisionObject;
        if (all)
        {
            // Returning the unchanged fraction keeps the ray at full length, so farther objects
            // are still visited. In nearest mode the fraction shrinks with each hit and cuts them
            // off.
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        nearest = hit;
        return result.m_hitFraction;
    }

    const detail::WorldState& s;
    const QueryFilter& filter;
    bool all = false;
    float length = 0.0f;
    RaycastHit nearest;
    std::vector<RaycastHit> hits;
};

// Ray against one object. Boxes and spheres are solved exactly here (the general convex cast costs several
// times more and dominates scenes full of sight rays); other shapes go through Bullet. A ray that starts inside
// a box or a sphere does not hit it.
void RayVsObject(const btVector3& from, const btVector3& to, const btCollisionObject& object, RayCallback& callback)
{
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    const auto report = [&](const btVector3& normal, btScalar fraction)
    {
        // addSingleResult stores what it is given without comparing, so a farther hit has to be
        // turned away here or it would replace a nearer one.
        if (fraction <= callback.m_closestHitFraction)
        {
            btCollisionWorld::LocalRayResult result(&object, nullptr, normal, fraction);
            callback.addSingleResult(result, true);
        }
    };
    switch (shape.getShapeType())
    {
    case BOX_SHAPE_PROXYTYPE:
    {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        // In the box's own space the faces line up with the axes. Moving and rotating the ray does
        // not change fractions along it, so the result needs no conversion back.
        const btVector3 start = pose.invXform(from);
        const btVector3 delta = pose.invXform(to) - start;
        btScalar enter = -BT_LARGE_FLOAT;
        btScalar leave = BT_LARGE_FLOAT;
        int axis = 0;
        btScalar side = 1;
        for (int i = 0; i < 3; ++i)
        {
            // The ray runs parallel to this pair of faces. It misses if it starts outside them;
            // otherwise this axis sets no limit, and dividing by almost zero is avoided.
            if (std::abs(delta[i]) < SIMD_EPSILON)
            {
                if (start[i] < -half[i] || start[i] > half[i])
                {
                    return;
                }
                continue;
            }
            // Fractions at which the ray crosses the two faces of this axis. With half extent 1,
            // start -5 and delta 10, they are 0.4 and 0.6, and the ray enters through the negative
            // side.
            btScalar near = (-half[i] - start[i]) / delta[i];
            btScalar far = (half[i] - start[i]) / delta[i];
            btScalar faceSide = -1; // entering through the face on the negative side
            if (near > far)
            {
                std::swap(near, far);
                faceSide = 1;
            }
            // The ray is inside the box once it has passed the entry face of each axis, so the
            // latest entry counts, and that axis gives the normal.
            if (near > enter)
            {
                enter = near;
                axis = i;
                side = faceSide;
            }
            leave = std::min(leave, far);
        }
        // Entering after leaving is a miss. A negative entry means that the ray starts inside or
        // the box lies behind it, and more than 1 means that the box is beyond the end.
        if (enter > leave || enter < 0 || enter > 1)
        {
            return;
        }
        btVector3 normal(0, 0, 0);
        normal[axis] = side;
        report(pose.getBasis() * normal, enter);
        return;
    }
    case SPHERE_SHAPE_PROXYTYPE:
    {
        const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
        const btVector3 offset = from - pose.getOrigin();
        const btVector3 delta = to - from;
        const btScalar a = delta.length2();
        const btScalar b = offset.dot(delta);
        const btScalar c = offset.length2() - radius * radius;
        // Solves a*t² + 2*b*t + c = 0 for the ray fraction, with b as half the usual middle term.
        // For radius 1, a centre 5 m ahead and a 10 m ray, a is 100, b is -50, c is 24 and the
        // discriminant is 100, so t is (50 - 10) / 100 = 0.4, which is 4 m.
        const btScalar discriminant = b * b - a * c;
        // A negative c means that the start is inside the sphere, a zero a means that the ray has
        // no length, and a negative discriminant means that the line passes by.
        if (c < 0 || a <= 0 || discriminant < 0)
        {
            return;
        }
        const btScalar fraction = (-b - std::sqrt(discriminant)) / a;
        if (fraction < 0 || fraction > 1)
        {
            return;
        }
        // The hit lies one radius from the centre, so dividing by the radius gives a unit normal
        // without a square root.
        report((offset + delta * fraction) / radius, fraction);
        return;
    }
    default:
        // Bullet's signature takes the object as mutable; it only reads it.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(&object), &shape, pose, callback);
        return;
    }
}

// Walks both broadphase trees nearest node first and cuts the ray at the nearest hit found so far, so a ray
// that meets a wall early never looks at the crowd behind it.
void TraceRay(const detail::WorldState& s, const btVector3& from, const btVector3& to, RayCallback& callback)
{
    const btVector3 delta = to - from;
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i)
    {
        // A large finite number replaces infinity, because infinity times a zero distance in the
        // box test would give NaN.
        inverse[i] = delta[i] == 0 ? BT_LARGE_FLOAT : 1 / delta[i];
        signs[i] = inverse[i] < 0 ? 1u : 0u;
    }
    std::vector<detail::WorldState::RayEntry>& stack = s.rayStack;
    stack.clear();
    const auto push = [&](const btDbvtNode* node)
    {
        // A node goes on the stack only if the ray enters its box between the start and the
        // nearest hit so far. The return value is not needed by the callers below, which look at
        // the stack size instead.
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar entry = 0;
        if (btRayAabb2(from, inverse, signs, bounds, entry, 0, callback.m_closestHitFraction))
        {
            stack.push_back({node, entry});
            return true;
        }
        return false;
    };
    // The broadphase keeps moving and resting objects in separate trees, so both roots have to be
    // searched.
    for (const btDbvt& tree : s.broadphase.m_sets)
    {
        if (tree.m_root != nullptr)
        {
            push(tree.m_root);
        }
    }
    while (!stack.empty())
    {
        const detail::WorldState::RayEntry entry = stack.back();
        stack.pop_back();
        // The node was pushed before a nearer hit was found and now lies wholly behind it. When
        // all hits are collected the fraction stays at 1, so nothing is dropped here.
        if (entry.entry > callback.m_closestHitFraction)
        {
            continue;
        }
        const btDbvtNode* node = entry.node;
        if (node->isleaf())
        {
            auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            if (callback.needsCollision(proxy))
            {
                RayVsObject(from, to, *static_cast<const btCollisionObject*>(proxy->m_clientObject), callback);
            }
            continue;
        }
        // Push both children, then swap so that the nearer one is popped first.
        const size_t before = stack.size();
        push(node->childs[0]);
        push(node->childs[1]);
        // Only when both children were pushed is there an order to settle. The stack pops from the
        // back, so the child with the smaller entry belongs last.
        if (stack.size() == before + 2 && stack[before].entry < stack[before + 1].entry)
        {
            std::swap(stack[before], stack[before + 1]);
        }
    }
}

// Keeps the nearest hit of a swept shape. Bullet calls it only with fractions below the closest so
// far, so each new hit may overwrite the last. Unlike a ray hit, the result carries the touching
// point that Bullet computed.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback
{
    SweepCallback(const detail::WorldState& state, const QueryFilter& query, float sweepLength)
        : s(state), filter(query), length(sweepLength)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return s.QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const Body* body = detail::BodyOf(result.m_hitCollisionObject);
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        m_closestHitFraction = result.m_hitFraction;
        nearest = RaycastHit{.body = body->handle,
                             .userData = body->userData,
                             .shapeUserData = body->shapeUserData[s.ShapeIndex(*body, child)],
                             .point = FromBt(result.m_hitPointLocal),
                             .normal = FromBt(normal.safeNormalize()),
                             .distance = result.m_hitFraction * length};
        found = true;
        return result.m_hitFraction;
    }

    const detail::WorldState& s;
    const QueryFilter& filter;
    float length = 0.0f;
    bool found = false;
    RaycastHit nearest;
};

// Gathers the bodies that a probe object overlaps, one entry per body with the first touching
// shape reported.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback
{
    OverlapCallback(const detail::WorldState& state, const QueryFilter& query, const btCollisionObject* probe)
        : s(state), filter(query), self(probe)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return s.QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        // Bullet also reports points within its contact margin; a positive distance means that the
        // surfaces are still apart.
        if (point.getDistance() > 0.0f)
        {
            return 0;
        }
        // Bullet may hand over the two objects in either order, so the probe is recognised by its
        // address and the other one is the hit.
        const bool otherIs0 = wrap0->getCollisionObject() != self;
        const Body* body = detail::BodyOf(otherIs0 ? wrap0->getCollisionObject() : wrap1->getCollisionObject());
        // Several points or children of one body may be reported. Only the first is kept, so a
        // compound appears once in the result.
        if (body != nullptr && std::none_of(hits.begin(), hits.end(), [&](const auto& h) { return h.first == body; }))
        {
            hits.emplace_back(body, s.ShapeIndex(*body, otherIs0 ? index0 : index1));
        }
        return 0;
    }

    const detail::WorldState& s;
    const QueryFilter& filter;
    const btCollisionObject* self;
    std::vector<std::pair<const Body*, uint32_t>> hits;
};

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                const QueryFilter& filter) const
{
    const float length = glm::length(direction);
    // A zero direction has no heading, and the negated comparison also refuses a NaN distance.
    if (length <= 0.0f || !(maxDistance > 0.0f))
    {
        return std::nullopt;
    }
    // The direction is scaled so that the ray ends at maxDistance whatever its length: direction
    // (0, 0, 2) with maxDistance 10 ends 10 m along Z. Fractions along it then convert to metres
    // by multiplying with maxDistance.
    const Vec3 end = origin + direction * (maxDistance / length);
    RayCallback callback(*m_state, filter, false, maxDistance);
    TraceRay(*m_state, ToBt(origin), ToBt(end), callback);
    if (!callback.hasHit())
    {
        return std::nullopt;
    }
    callback.nearest.point = origin + direction * (callback.nearest.distance / length);
    return callback.nearest;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 const QueryFilter& filter) const
{
    const float length = glm::length(direction);
    if (length <= 0.0f || !(maxDistance > 0.0f))
    {
        return {};
    }
    const Vec3 end = origin + direction * (maxDistance / length);
    RayCallback callback(*m_state, filter, true, maxDistance);
    TraceRay(*m_state, ToBt(origin), ToBt(end), callback);
    for (RaycastHit& hit : callback.hits)
    {
        hit.point = origin + direction * (hit.distance / length);
    }
    // The tree walk finds objects in no strict order of distance, so the hits are sorted
    // afterwards; equal distances keep the order in which they were found.
    std::stable_sort(callback.hits.begin(), callback.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // hits is a member of the callback, not a local variable, so it would be copied without the
    // explicit move.
    return std::move(callback.hits);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& start, const Vec3& end, const QueryFilter& filter) const
{
    // A segment of zero length has no direction, and Raycast answers it with nothing.
    return Raycast(start, end - start, glm::length(end - start), filter);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, const QueryFilter& filter) const
{
    const float length = glm::length(direction);
    if (length <= 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f))
    {
        return std::nullopt;
    }
    const btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * (maxDistance / length)));
    SweepCallback callback(*m_state, filter, maxDistance);
    // The reported distance is how far the centre travels, not how far away the surface is: a
    // sphere of radius 1 that starts 5 m from a wall and moves straight at it hits at 4 m.
    m_state->world.convexSweepTest(&sphere, from, to, callback, 0.0f);
    if (!callback.found)
    {
        return std::nullopt;
    }
    return callback.nearest;
}

std::vector<OverlapHit> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, const QueryFilter& filter) const
{
    if (!(radius > 0.0f))
    {
        return {};
    }
    btSphereShape sphere(radius);
    // The probe lives on the stack and is not added to the world, so it cannot affect the
    // simulation or be found by other queries.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback callback(*m_state, filter, &probe);
    m_state->world.contactTest(&probe, callback);
    // Bullet reports in broadphase order; creation (slot) order is stable across runs and easier to reason about.
    std::sort(callback.hits.begin(), callback.hits.end(),
              [](const auto& x, const auto& y) { return x.first->handle.index1 < y.first->handle.index1; });
    std::vector<OverlapHit> result;
    result.reserve(callback.hits.size());
    for (const auto& [body, shape] : callback.hits)
    {
        // The handles and user data are copied out, so the result does not depend on the Body
        // records after the call.
        result.push_back(OverlapHit{body->handle, body->userData, body->shapeUserData[shape]});
    }
    return result;
}

} // namespace sf::physics
