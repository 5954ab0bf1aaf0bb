#pragma once
// The inside of a PhysicsWorld, shared by the files that implement it: body records in a handle pool, the
// touching pairs of the last step, and the Bullet world. A Bullet object finds its body through the world's
// pool (user pointer: the world state, cleared once the body is destroyed; user indices: the body handle),
// never through a pointer to the body.
// Not part of the module's interface: include it from src/engine/physics only.

#include "engine/core/pool.h"
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace sf::physics::detail
{

inline btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline Vec3 FromBt(const btVector3& v)
{
    return Vec3(v.x(), v.y(), v.z());
}

inline btQuaternion ToBt(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline Quat FromBt(const btQuaternion& q)
{
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Triangle data must outlive the mesh shape that points into it.
struct MeshData
{
    std::vector<int> indices;
    std::vector<btScalar> vertices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct Body
{
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCollisionShape> root;               // the shape given to the body
    std::vector<std::unique_ptr<btCollisionShape>> parts; // children of a compound root
    std::vector<std::unique_ptr<MeshData>> meshes;
    std::vector<uint64_t> shapeUserData; // by shape (compound child) index
    bool isCompound = false;

    BodyHandle handle;
    bool alive = true;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isTrigger = false;
    bool continuousCollision = true;
    uint32_t layer = 0;
    Constraints constraints = Constraints::None;
    PhysicsMaterial material;
    uint64_t userData = 0;
    Vec3 preStepVelocity{0.0f};
    Vec3 pendingAngularAcceleration{0.0f}; // rad/s², applied over the next step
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
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
    uint32_t shapeA = 0;
    uint32_t shapeB = 0;
};

inline uint64_t PairKey(const Body& a, const Body& b)
{
    return (static_cast<uint64_t>(a.handle.index1) << 32) | b.handle.index1;
}

// The event of a pair; exits carry no points, and the relative velocity is the one before the step.
ContactEvent MakeEvent(const Pair& pair, ContactPhase phase, std::span<const ContactPoint> points);

// Bullet's own friction and restitution fields carry a body's material and user index 3 its combine rules
// (tagged as ours), so that the hooks that run for every new contact point need no body lookup.
inline constexpr int kMaterialTag = 1 << 16;

inline void StoreMaterial(btCollisionObject& object, const PhysicsMaterial& material)
{
    object.setFriction(material.friction);
    object.setRestitution(material.bounciness);
    object.setUserIndex3(kMaterialTag | static_cast<int>(material.frictionCombine) |
                         (static_cast<int>(material.bounceCombine) << 8));
}

// Installs Bullet's friction and restitution hooks, which combine the two bodies' materials.
void InstallMaterialCombination();

struct WorldState;

// How many rays walk the broadphase trees together (see rays.cpp), and one value for each of them, aligned for
// the processor's four- and eight-wide vector instructions.
inline constexpr size_t kRayLanes = 8;
struct alignas(32) RayLanes
{
    std::array<float, kRayLanes> lane{};
};

// A raycast vehicle: Bullet's action on the chassis, with the wheel rays cast through our own queries.
struct VehicleRecord
{
    BodyHandle chassis;
    VehicleDesc desc;
    VehicleControls controls;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> action;
};

// A joint: Bullet's constraint between two bodies, or a body and Bullet's fixed body (the world).
struct JointRecord
{
    BodyHandle bodyA;
    BodyHandle bodyB;
    float breakForce = 0.0f;
    float maxMotorTorque = 0.0f;
    float motorSpeed = 0.0f;
    std::unique_ptr<btTypedConstraint> constraint;
    btHingeConstraint* hinge = nullptr; // the constraint, when it is a hinge
};

// Decides which broadphase pairs Bullet looks at: the layer matrix, and only pairs that can report or respond.
struct LayerFilter final : btOverlapFilterCallback
{
    const WorldState* state = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's world, able to drop the contacts that continuous collision predicts for one step. Bullet keeps
// them until the next step, and they name their bodies: a body destroyed in between would leave them
// pointing at freed memory.
struct DynamicsWorld final : btDiscreteDynamicsWorld
{
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void ReleasePredictedContacts() { releasePredictiveContacts(); }
};

struct WorldState
{
    explicit WorldState(const WorldDesc& worldDesc);

    Body* Resolve(BodyHandle handle) const
    {
        const std::unique_ptr<Body>* body = bodies.Get(handle);
        return body != nullptr ? body->get() : nullptr;
    }

    bool LayersCollide(uint32_t a, uint32_t b) const { return (layerMatrix[a] & (1u << b)) != 0; }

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

    // Whether a query takes the object behind a broadphase proxy, judged from what the object and its proxy
    // carry (see AddToBullet), without looking its body up.
    bool QueryAccepts(const btBroadphaseProxy& proxy, const QueryFilter& query) const;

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
        // The group is the body's layer bit, which queries read off the proxy; the mask lets everything through,
        // and LayerFilter makes the real decision on pairs.
        world.addRigidBody(body.rigid.get(), static_cast<int>(1u << body.layer), -1);
    }

    void ApplyTypeAndMass(Body& body);
    // Engine, brake and steering of every vehicle for a step of dt, and the anti-roll bars' forces.
    void DriveVehicles(float dt);
    // Removes the vehicles carried by a body that is being destroyed.
    void DropVehiclesOf(BodyHandle chassis);
    // Breaking thresholds of the joints for a step of dt (Bullet breaks on an impulse per step).
    void PrepareJoints(float dt);
    // Removes the joints of a body that is being destroyed.
    void DropJointsOf(BodyHandle body);
    void DispatchAll(std::span<const ContactEvent> events);
    void Flush();

    WorldDesc desc;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter;
    std::array<uint32_t, kLayerCount> layerMatrix{};

    // Records live on the heap so that pairs and Bullet callbacks may hold them while the pool grows.
    mutable core::Pool<std::unique_ptr<Body>, BodyTag> bodies;
    std::vector<std::unique_ptr<Body>> pendingDestroy; // out of the pool, still in Bullet until Flush()
    core::Pool<std::unique_ptr<VehicleRecord>, VehicleTag> vehicles;
    core::Pool<std::unique_ptr<JointRecord>, JointTag> joints;
    ContactListener* listener = nullptr;
    bool stepping = false;
    int dispatchDepth = 0;
    double simulationSeconds = 0.0; // inside stepSimulation, summed over the steps
    uint64_t queryChanges = 0;      // see PhysicsWorld::GetQueryChanges

    std::vector<Pair> pairs;          // touching at the end of the last step, sorted by key
    std::vector<ContactPoint> points; // the points of `pairs`
    std::vector<Pair> scratchPairs;   // reused every step
    std::vector<Pair> previousPairs;  // those of the step before, while a step compares
    std::vector<ContactPoint> scratchPoints;
    struct Candidate
    {
        uint64_t key;
        uint32_t order; // the manifold's index, which breaks ties between manifolds of one pair
        const btPersistentManifold* manifold;
        Body* body0;
        Body* body1;
    };
    std::vector<Candidate> candidates;
    std::vector<Candidate> sortScratch;
    std::vector<size_t> enterIndex; // by event: its pair in `pairs`
    std::vector<ContactEvent> events;
    // A node of the broadphase trees that rays of one packet still have to open.
    struct RayEntry
    {
        const btDbvtNode* node;
        uint32_t lanes; // the packet's rays that enter its box (bit by lane)
        RayLanes entry; // ray fraction where each of them enters
    };
    mutable std::vector<RayEntry> rayStack; // scratch of ray queries (main thread only)
    struct BatchRay
    {
        uint32_t key; // place of the origin on the space-filling curve
        uint32_t index;
    };
    mutable std::vector<BatchRay> rayOrder; // the last ray batch's order, where the next one starts
};

// Sorts the touching manifolds of a step by pair key, in manifold order within a pair (what a stable sort by key
// gives), in a few linear passes: a step sorts as many as there are resting contacts.
void SortByPair(std::vector<WorldState::Candidate>& candidates, std::vector<WorldState::Candidate>& scratch);

// The live body of a Bullet object of some world, or nullptr (not ours, or destroyed and awaiting removal).
// Inline: the broadphase filter and every query candidate ask it.
inline Body* BodyOf(const btCollisionObject* object)
{
    if (object == nullptr || object->getUserPointer() == nullptr)
    {
        return nullptr;
    }
    const auto* state = static_cast<const WorldState*>(object->getUserPointer());
    return state->Resolve(
        BodyHandle{static_cast<uint32_t>(object->getUserIndex()), static_cast<uint32_t>(object->getUserIndex2())});
}

} // namespace sf::physics::detail
