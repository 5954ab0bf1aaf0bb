#pragma once
// Plain types of the physics module: body handles, creation descriptors, materials, contact events and
// query results. Units are SI (metres, kilograms, seconds); rotations are quaternions; Y is up.
// Nothing here refers to the physics library underneath; these types cross the module boundary freely.

#include "engine/core/handle.h"
#include "engine/core/math.h"

#include <cstdint>
#include <span>

namespace sf::physics
{

using core::Quat;
using core::Vec3;

/// Number of collision layers; a layer is an index 0..31.
inline constexpr uint32_t kLayerCount = 32;
/// A layer mask that selects every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct BodyTag;
/// A generation-checked reference to a body of a PhysicsWorld. Zero-initialised it is null; after the body
/// is destroyed it reads as invalid (PhysicsWorld::IsValid is false), even when its slot is reused.
using BodyHandle = core::Handle<BodyTag>;

/// How a body moves.
enum class BodyType
{
    Static,    ///< Never moves by itself; moved only by SetPose (teleport).
    Kinematic, ///< Moved by its owner; pushes dynamic bodies, is not pushed.
    Dynamic,   ///< Moved by forces, gravity and contacts.
};

/// The kinds of collision shape.
enum class ShapeType
{
    Box,     ///< A box of halfExtents.
    Sphere,  ///< A sphere of radius.
    Capsule, ///< A capsule of radius and total height (caps included) along axis.
    Mesh,    ///< A static triangle mesh (static and kinematic bodies only).
};

/// How a force, impulse or torque changes a dynamic body.
enum class ForceMode
{
    Force,          ///< Newtons (N·m for torque), spread over the next step; depends on mass.
    Acceleration,   ///< m/s² (rad/s² for torque) over the next step; ignores mass.
    Impulse,        ///< N·s, applied at once; depends on mass.
    VelocityChange, ///< m/s (rad/s for torque) added at once; ignores mass.
};

/// How the friction or bounciness of two touching materials combine. When the two materials ask for
/// different rules, the later one in this list wins (Maximum over Multiply over Minimum over Average).
enum class CombineMode
{
    Average,
    Minimum,
    Multiply,
    Maximum,
};

/// Axes along or about which a dynamic body may not move (world axes). Combine with operator|.
enum class Constraints : uint32_t
{
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

/// Union of two constraint sets.
constexpr Constraints operator|(Constraints a, Constraints b)
{
    return static_cast<Constraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
/// True when every flag of `flags` is set in `set`.
constexpr bool HasAll(Constraints set, Constraints flags)
{
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) == static_cast<uint32_t>(flags);
}

/// Surface properties of a body.
struct PhysicsMaterial
{
    float friction = 0.6f;   ///< Coulomb friction coefficient, >= 0.
    float bounciness = 0.0f; ///< Restitution, 0 (no bounce) .. 1 (elastic).
    CombineMode frictionCombine = CombineMode::Average;
    CombineMode bounceCombine = CombineMode::Average;
};

/// One collision shape of a body, placed relative to the body's pose. Sizes are final (scale applied).
struct ShapeDesc
{
    ShapeType type = ShapeType::Box;
    Vec3 center{0.0f};                    ///< Offset from the body origin, body space.
    Quat rotation = core::QuatIdentity(); ///< Rotation relative to the body.
    Vec3 halfExtents{0.5f};               ///< Box only.
    float radius = 0.5f;                  ///< Sphere and capsule.
    float height = 2.0f;                  ///< Capsule: total height including both caps.
    int axis = 1;                         ///< Capsule: 0 = X, 1 = Y, 2 = Z.
    std::span<const Vec3> vertices{};     ///< Mesh: vertex positions, body space (copied).
    std::span<const uint32_t> indices{};  ///< Mesh: three indices per triangle (copied).
    uint64_t userData = 0;                ///< Reported back in contacts and hits.
};

/// Everything a body is made with. All fields have defaults; use designated initialisers.
struct BodyDesc
{
    BodyType type = BodyType::Dynamic;
    Vec3 position{0.0f};
    Quat rotation = core::QuatIdentity();
    std::span<const ShapeDesc> shapes{}; ///< At least one; several make a compound body.
    float mass = 1.0f;                   ///< kg, dynamic bodies only; must be > 0.
    float drag = 0.0f;                   ///< Linear drag, 1/s: v *= 1 / (1 + drag·dt) each step.
    float angularDrag = 0.05f;           ///< Angular drag, 1/s, same rule.
    bool useGravity = true;
    bool isTrigger = false; ///< Reports overlaps, takes part in no contact response.
    /// A dynamic body that moves more than its own size in a step is swept along its path, so a small fast
    /// one (a rocket) cannot pass through a thin wall.
    bool continuousCollision = true;
    uint32_t layer = 0; ///< 0 .. kLayerCount-1.
    Constraints constraints = Constraints::None;
    PhysicsMaterial material{};
    Vec3 velocity{0.0f};        ///< Initial linear velocity, m/s.
    Vec3 angularVelocity{0.0f}; ///< Initial angular velocity, rad/s (world axes).
    uint64_t userData = 0;      ///< Reported back in contacts and hits.
};

/// Settings of a world.
struct WorldDesc
{
    Vec3 gravity{0.0f, -9.81f, 0.0f}; ///< m/s².
    bool allowSleep = true;           ///< Resting dynamic bodies stop being simulated.
    bool queriesHitTriggers = true;   ///< What TriggerQuery::UseWorldDefault means.
    float touchDistance = 0.01f;      ///< A contact counts while the surfaces are closer than this (m).
    uint32_t maxBodies = 65536;       ///< Bodies alive at once; CreateBody logs "pool.full" beyond it.
};

/// Phase of a contact between two bodies, from pair changes between fixed steps.
enum class ContactPhase
{
    Enter, ///< The pair touches now and did not at the previous step.
    Stay,  ///< The pair touched at the previous step and still does.
    Exit,  ///< The pair touched at the previous step and no longer does, or one side was destroyed.
};

/// One point of a contact manifold.
struct ContactPoint
{
    Vec3 point{0.0f};        ///< World position on body B's surface.
    Vec3 normal{0.0f};       ///< Unit normal pointing from B towards A.
    float separation = 0.0f; ///< Distance between the surfaces, negative when they overlap (m).
};

/// A contact or trigger event between bodies A and B. Points and handles are valid during the callback only.
struct ContactEvent
{
    ContactPhase phase = ContactPhase::Enter;
    bool isTrigger = false; ///< At least one side is a trigger; no points then.
    BodyHandle bodyA{};
    BodyHandle bodyB{};
    uint64_t userDataA = 0; ///< BodyDesc::userData of A.
    uint64_t userDataB = 0;
    uint64_t shapeUserDataA = 0; ///< ShapeDesc::userData of the touching shape of A.
    uint64_t shapeUserDataB = 0;
    std::span<const ContactPoint> points{}; ///< Empty for triggers and exits.
    Vec3 relativeVelocity{0.0f};            ///< Velocity of A minus velocity of B before the step, m/s.
};

/// Receives the contact events of a world, during PhysicsWorld::Step and when a touching body is destroyed.
class ContactListener
{
  public:
    virtual ~ContactListener() = default;
    /// Called by Step() after the bodies have moved and before the step's first event (e.g. to copy poses out).
    virtual void OnSimulated() {}
    /// One event; the listener may create, change and destroy bodies (destruction is then queued).
    virtual void OnContact(const ContactEvent& event) = 0;
    /// Whether an event of this kind would reach anyone now. A step makes no Enter or Stay event that its
    /// listener would not hear; it asks again when that event's turn comes and makes it then if the answer
    /// changed (a callback before it woke a listener).
    virtual bool Hears(ContactPhase /*phase*/, bool /*isTrigger*/) const { return true; }
};

/// Whether a query reports trigger bodies.
enum class TriggerQuery
{
    UseWorldDefault, ///< WorldDesc::queriesHitTriggers.
    Ignore,
    Collide,
};

/// Which bodies a query considers.
struct QueryFilter
{
    uint32_t layerMask = kAllLayers; ///< Bit n set: bodies on layer n are considered.
    TriggerQuery triggers = TriggerQuery::UseWorldDefault;
    BodyHandle ignore{}; ///< This body is skipped (e.g. the caster itself).
};

/// Where a body is and whether it sleeps, read in one look-up.
struct BodyPose
{
    Vec3 position{0.0f};
    Quat rotation = core::QuatIdentity();
    bool sleeping = false; ///< As PhysicsWorld::IsSleeping.
};

/// One ray of a batch: as the arguments of PhysicsWorld::Raycast.
struct RayQuery
{
    Vec3 origin{0.0f};
    Vec3 direction{0.0f}; ///< Need not be unit length.
    float maxDistance = 0.0f;
    QueryFilter filter{};
};

/// One hit of a ray or shape cast.
struct RaycastHit
{
    BodyHandle body{};
    uint64_t userData = 0;      ///< BodyDesc::userData.
    uint64_t shapeUserData = 0; ///< ShapeDesc::userData of the hit shape.
    Vec3 point{0.0f};           ///< World position of the hit (cast shapes: the touching point).
    Vec3 normal{0.0f};          ///< Surface normal at the hit, unit length.
    float distance = 0.0f;      ///< Along the cast direction from its origin, m.
};

/// A body found by an overlap query.
struct OverlapHit
{
    BodyHandle body{};
    uint64_t userData = 0;
    uint64_t shapeUserData = 0;
};

} // namespace sf::physics
