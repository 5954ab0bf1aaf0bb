/*
 * Carries poses between component transforms and the physics world, and carries contacts and query
 * hits back as components. FixedStep copies script changes in, brings vehicles and joints up to
 * date and steps the world, which reports through OnSimulated and OnContact. Each m_last pose
 * holds what the transform read back after the last exchange, so a difference means that something
 * else moved it. Between steps, AnimateStep shows an interpolated pose and BeginFrame takes it
 * away again, so that it is not mistaken for a script's move.
 */
#include "engine/physics/physics_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"

#include <algorithm>

namespace sf::physics
{

namespace
{

// Calls fn on every active, enabled script of the object. Indexes, because a callback may add components.
// An object that is being deactivated hears nothing, even from scripts whose own OnDisable has not come yet.
template <typename Fn> void ForEachScript(core::GameObject& object, Fn&& fn)
{
    if (!object.IsActiveInHierarchy())
    {
        return;
    }
    const core::ClassInfo& scriptClass = core::Script::StaticClass();
    const auto& components = object.GetAllComponents();
    // The size is read on each turn, so a component added by a callback is reached in the same
    // walk.
    for (size_t i = 0; i < components.size(); ++i)
    {
        // The class table answers "is a script" for less than a dynamic_cast, which matters at one call per
        // component per contact.
        core::Component& component = *components[i];
        // Tested just before the call, so a script that an earlier callback disabled is passed
        // over.
        if (component.IsActiveAndEnabled() && component.GetClass().IsA(scriptClass))
        {
            fn(static_cast<core::Script&>(component));
        }
    }
}

// The scripts of a collider's object, then those of its rigid body's object when that is another one.
template <typename Fn> void ForEachListener(Collider& collider, Fn&& fn)
{
    core::GameObject& own = collider.GetGameObject();
    ForEachScript(own, fn);
    Rigidbody* carrier = collider.GetAttachedRigidbody();
    // A collider on a child object reaches the child's scripts and then the body's. When both sit
    // on one object, the test keeps its scripts from being called twice.
    if (carrier != nullptr && &carrier->GetGameObject() != &own)
    {
        ForEachScript(carrier->GetGameObject(), fn);
    }
}

} // namespace

// Copies a pose that a script set on the transform into the body, and a changed layer.
template <typename Owner> void PhysicsSystem::SyncIn(PhysicsWorld& world, Owner& owner, BodyHandle body)
{
    const core::Transform& transform = owner.GetTransform();
    const Vec3 position = transform.GetPosition();
    const Quat rotation = transform.GetRotation();
    // Exact comparison works because the stored values came from this transform, so an untouched
    // pose compares equal. A tolerance would lose small moves made by scripts.
    if (position != owner.m_lastPosition || rotation != owner.m_lastRotation)
    {
        owner.m_lastPosition = position;
        owner.m_lastRotation = rotation;
        world.SetPose(body, position, rotation);
    }
    const int layer = owner.GetGameObject().GetLayer();
    if (layer != owner.m_lastLayer)
    {
        owner.m_lastLayer = layer;
        world.SetLayer(body, static_cast<uint32_t>(layer));
    }
}

PhysicsSystem::PhysicsSystem(const WorldDesc& desc) : m_world(desc), m_colliderIds(desc.maxBodies, "physics colliders")
{
    // From here on the world calls back into this object; the destructor undoes it.
    m_world.SetContactListener(this);
}

PhysicsSystem::~PhysicsSystem()
{
    // Components that outlive the system (an engine torn down before its scenes) must not call back into it.
    for (Rigidbody& body : m_rigidbodies)
    {
        // With m_system null the component's later OnDisable has nothing to unregister from, as
        // Joint::OnDisable shows. The handle is cleared too, since its world is about to go.
        body.m_system = nullptr;
        body.m_body = {};
    }
    for (Vehicle& vehicle : m_vehicles)
    {
        vehicle.m_system = nullptr;
        vehicle.m_vehicle = {};
        vehicle.m_chassis = {};
    }
    for (Joint& joint : m_joints)
    {
        joint.m_system = nullptr;
        joint.m_joint = {};
    }
    m_colliderIds.ForEach(
        [](ColliderId, core::Ref<Collider>& ref)
        {
            // The table holds references that do not own, so the collider may already be gone.
            if (Collider* collider = ref.Get())
            {
                collider->m_system = nullptr;
                collider->m_id = {};
                collider->m_ownBody = {};
            }
        });
    // m_world is a member and is destroyed after this body has run, so it must not be left with a
    // listener that is half torn down.
    m_world.SetContactListener(nullptr);
}

void PhysicsSystem::Register(Rigidbody& body)
{
    m_rigidbodies.Add(body);
    if (body.m_interpolate)
    {
        m_interpolated.Add(body);
    }
    else
    {
        // Matters when a body is registered again with interpolation switched off: it would
        // otherwise stay in the interpolated list.
        m_interpolated.Remove(body);
    }
}

void PhysicsSystem::Unregister(Rigidbody& body)
{
    m_rigidbodies.Remove(body);
    m_interpolated.Remove(body);
}

void PhysicsSystem::Register(Collider& collider)
{
    m_colliders.Add(collider);
}

void PhysicsSystem::Unregister(Collider& collider)
{
    m_colliders.Remove(collider);
}

void PhysicsSystem::Register(Vehicle& vehicle)
{
    m_vehicles.Add(vehicle);
}

void PhysicsSystem::Unregister(Vehicle& vehicle)
{
    m_vehicles.Remove(vehicle);
}

void PhysicsSystem::Register(Joint& joint)
{
    m_joints.Add(joint);
}

void PhysicsSystem::Unregister(Joint& joint)
{
    m_joints.Remove(joint);
}

// Carries out a move requested by a script since the last step. FixedStep calls it after SyncIn,
// so m_lastPosition and m_lastRotation already include any pose set directly on the transform.
void PhysicsSystem::ApplyMove(Rigidbody& body)
{
    if (!body.m_hasMovePosition && !body.m_hasMoveRotation)
    {
        return;
    }
    // A half that was not requested keeps its last value: a move to (2, 0, 0) without a rotation
    // leaves the body facing as before.
    const Vec3 position = body.m_hasMovePosition ? body.m_movePosition : body.m_lastPosition;
    const Quat rotation = body.m_hasMoveRotation ? body.m_moveRotation : body.m_lastRotation;
    // A request serves one step; left set, it would pull the body back to the old target at each
    // later step.
    body.m_hasMovePosition = false;
    body.m_hasMoveRotation = false;
    // The transform shows the target at once; the world turns a kinematic move into velocity.
    core::Transform& transform = body.GetTransform();
    transform.SetPositionAndRotation(position, rotation);
    // Read back and not copied from the target, because going through a parent's transform can
    // round the values. Storing the target could make the next SyncIn see a change nobody made.
    body.m_lastPosition = transform.GetPosition();
    body.m_lastRotation = transform.GetRotation();
    m_world.MoveKinematic(body.m_body, body.m_lastPosition, body.m_lastRotation);
}

// Runs one fixed step in a set order. Bodies and colliders take their transforms' poses first,
// because Joint::Sync may make a joint from those poses. Vehicles and joints follow, so that they
// are in place when the world steps.
void PhysicsSystem::FixedStep(float fixedDeltaTime)
{
    for (Rigidbody& body : m_rigidbodies)
    {
        // Comes before ApplyMove: a pose set directly is placed first, and a requested move then
        // starts from there.
        SyncIn(m_world, body, body.m_body);
        ApplyMove(body);
    }
    for (Collider& collider : m_colliders)
    {
        SyncIn(m_world, collider, collider.m_ownBody);
    }
    for (Vehicle& vehicle : m_vehicles)
    {
        vehicle.Sync();
    }
    for (Joint& joint : m_joints)
    {
        joint.Sync();
    }
    m_world.Step(fixedDeltaTime);
}

// Puts interpolated bodies back to their simulated pose before anything compares transforms again.
// If a body went from x = 0 to x = 1 and was drawn at 0.25, its transform returns to 1. Without
// this SyncIn would take 0.25 for a script's move and set the body back there.
void PhysicsSystem::BeginFrame()
{
    for (Rigidbody& body : m_interpolated)
    {
        if (!body.m_hasDrawnPose)
        {
            continue;
        }
        // Cleared in both cases, so a drawn pose is taken back at most once.
        body.m_hasDrawnPose = false;
        core::Transform& transform = body.GetTransform();
        // If the transform no longer reads as the drawn pose, something moved it since. That pose
        // is kept, and SyncIn passes it to the body at the next step.
        if (transform.GetPosition() == body.m_drawnPosition && transform.GetRotation() == body.m_drawnRotation)
        {
            transform.SetPositionAndRotation(body.m_lastPosition, body.m_lastRotation);
            body.m_lastPosition = transform.GetPosition();
            body.m_lastRotation = transform.GetRotation();
        }
    }
}

void PhysicsSystem::AnimateStep(float /*deltaTime*/)
{
    for (Rigidbody& body : m_interpolated)
    {
        core::Transform& transform = body.GetTransform();
        // A body a script moved since the step is drawn where the script put it.
        if (body.m_isKinematic || transform.GetPosition() != body.m_lastPosition ||
            transform.GetRotation() != body.m_lastRotation)
        {
            continue;
        }
        // Share of the way from the previous step's pose to the last one: with x going from 2 to 4
        // and alpha 0.5, the body is drawn at 3. What is shown thus trails the simulation by up to
        // one step.
        const float alpha = body.GetEngine().GetFixedStepAlpha();
        transform.SetPositionAndRotation(glm::mix(body.m_previousPosition, body.m_lastPosition, alpha),
                                         glm::slerp(body.m_previousRotation, body.m_lastRotation, alpha));
        // Read back for the same reason as the simulated pose: BeginFrame compares exactly.
        // m_lastPosition and m_lastRotation stay as they are, since they are still the true pose.
        body.m_drawnPosition = transform.GetPosition();
        body.m_drawnRotation = transform.GetRotation();
        body.m_hasDrawnPose = true;
    }
}

void PhysicsSystem::EndFrame()
{
    m_rigidbodies.Compact();
    m_interpolated.Compact();
    m_colliders.Compact();
    m_vehicles.Compact();
    m_joints.Compact();
}

void PhysicsSystem::OnSimulated()
{
    // Moved bodies back to their transforms, before any contact callback looks at them. What the transform
    // reads back is kept, so the next step's comparison sees only what a script changed.
    for (Rigidbody& body : m_rigidbodies)
    {
        // Done before the tests below, so that a body which is skipped ends with equal previous
        // and last poses. Interpolation then holds it still and does not replay its last movement.
        body.m_previousPosition = body.m_lastPosition;
        body.m_previousRotation = body.m_lastRotation;
        // A kinematic body is led by its transform, so there is nothing to read back from the
        // world.
        if (body.m_isKinematic)
        {
            continue;
        }
        const auto [position, rotation, sleeping] = m_world.GetPose(body.m_body);
        if (sleeping)
        {
            continue;
        }
        core::Transform& transform = body.GetTransform();
        // A body that did not move, under a transform that did not either (a moved parent moves it), is skipped.
        if (position == body.m_lastPosition && rotation == body.m_lastRotation && transform.GetPosition() == position &&
            transform.GetRotation() == rotation)
        {
            continue;
        }
        transform.SetPositionAndRotation(position, rotation);
        body.m_lastPosition = transform.GetPosition();
        body.m_lastRotation = transform.GetRotation();
    }
}

namespace
{

// The script callback an event calls.
core::ContactHandlers HandlerOf(ContactPhase phase, bool isTrigger)
{
    using enum core::ContactHandlers;
    // Indexed by the phase, so both tables must list enter, stay and exit in the order of
    // ContactPhase. A trigger's stay picks kTrigger[1].
    static constexpr core::ContactHandlers kTrigger[] = {TriggerEnter, TriggerStay, TriggerExit};
    static constexpr core::ContactHandlers kCollision[] = {CollisionEnter, CollisionStay, CollisionExit};
    return (isTrigger ? kTrigger : kCollision)[static_cast<size_t>(phase)];
}

// Whether any listener of the collider has the callback.
bool AnyHandles(Collider& collider, core::ContactHandlers handler)
{
    // The walk cannot be stopped early, but once one script has answered yes the others are no
    // longer asked.
    bool found = false;
    ForEachListener(collider, [&](core::Script& script) { found = found || script.HandlesContact(handler); });
    return found;
}

} // namespace

// A test across all live scripts that spares OnContact the walk over both objects. While m_engine
// is null it gives false, so contacts are dropped.
bool PhysicsSystem::Hears(ContactPhase phase, bool isTrigger) const
{
    // No live script anywhere with the callback: e.g. a resting pair's stay where nobody listens to stays.
    return m_engine != nullptr && m_engine->AnyLiveScriptHandles(HandlerOf(phase, isTrigger));
}

void PhysicsSystem::OnContact(const ContactEvent& event)
{
    Collider* a = ColliderOf(event.shapeUserDataA);
    if (a == nullptr || !Hears(event.phase, event.isTrigger))
    {
        return; // a body made directly on the world, not by a component, or nobody listens
    }
    const core::ContactHandlers handler = HandlerOf(event.phase, event.isTrigger);
    Collider* b = ColliderOf(event.shapeUserDataB);
    if (b == nullptr)
    {
        return;
    }
    // Trigger callbacks receive only the other collider, so no Collision is built and no normals
    // need turning.
    if (event.isTrigger)
    {
        const auto deliver = [&](Collider& self, Collider& other)
        {
            ForEachListener(self,
                            [&](core::Script& script)
                            {
                                // Hears only showed that some live script has the callback; this
                                // one may not.
                                if (!script.HandlesContact(handler))
                                {
                                    return;
                                }
                                switch (event.phase)
                                {
                                case ContactPhase::Enter:
                                    script.OnTriggerEnter(other);
                                    break;
                                case ContactPhase::Stay:
                                    script.OnTriggerStay(other);
                                    break;
                                case ContactPhase::Exit:
                                    script.OnTriggerExit(other);
                                    break;
                                }
                            });
        };
        // Each side is told about the other, A's listeners first.
        deliver(*a, *b);
        deliver(*b, *a);
        return;
    }

    // Used for both sides; the caller supplies a Collision already expressed from the view of
    // self.
    const auto deliver = [&](Collider& self, const Collision& collision)
    {
        ForEachListener(self,
                        [&](core::Script& script)
                        {
                            if (!script.HandlesContact(handler))
                            {
                                return;
                            }
                            switch (event.phase)
                            {
                            case ContactPhase::Enter:
                                script.OnCollisionEnter(collision);
                                break;
                            case ContactPhase::Stay:
                                script.OnCollisionStay(collision);
                                break;
                            case ContactPhase::Exit:
                                script.OnCollisionExit(collision);
                                break;
                            }
                        });
    };
    // The event's normals point from B to A: A sees them as they are, B sees them turned round.
    const Collision forA{.collider = b,
                         .rigidbody = b->GetAttachedRigidbody(),
                         .gameObject = &b->GetGameObject(),
                         .contacts = event.points,
                         .relativeVelocity = -event.relativeVelocity};
    deliver(*a, forA);
    // Saves copying and turning the contact points, and is asked only after A's callbacks have
    // run, so it sees the listeners as they are now.
    if (!AnyHandles(*b, handler))
    {
        return; // nobody on B would read the turned normals
    }
    // A callback may cause a nested event (a deactivated body sends its exits at once): each nesting level
    // turns its normals round in a buffer of its own.
    if (m_flipped.size() <= m_contactDepth)
    {
        m_flipped.emplace_back();
    }
    std::vector<ContactPoint>& flipped = m_flipped[m_contactDepth];
    // A copy, because the event's own points must keep their direction for whoever else reads
    // them.
    flipped.assign(event.points.begin(), event.points.end());
    for (ContactPoint& point : flipped)
    {
        point.normal = -point.normal;
    }
    // The velocity changes sign with the side, like the normals: an event value of (2, 0, 0)
    // reaches A as (-2, 0, 0) and B unchanged.
    const Collision forB{.collider = a,
                         .rigidbody = a->GetAttachedRigidbody(),
                         .gameObject = &a->GetGameObject(),
                         .contacts = flipped,
                         .relativeVelocity = event.relativeVelocity};
    // Raised only around B's delivery. An event nested in A's delivery may use the same buffer,
    // since it finishes before this level fills it.
    ++m_contactDepth;
    deliver(*b, forB);
    --m_contactDepth;
}

// Can fail at two points, both giving nullptr: the id is not in the table, as for a body made
// directly on the world, or the collider it refers to is gone.
Collider* PhysicsSystem::ColliderOf(uint64_t shapeUserData) const
{
    const core::Ref<Collider>* ref = m_colliderIds.Get(detail::ColliderIdOf(shapeUserData));
    return ref != nullptr ? ref->Get() : nullptr;
}

// Turns a query given in components into one given in body handles. The world ignores by body, so
// naming a collider leaves out the body its GetBody returns. A component that is neither a
// Rigidbody nor a Collider leaves the ignore field at its default.
QueryFilter PhysicsSystem::ToFilter(const ColliderQuery& query) const
{
    QueryFilter filter{.layerMask = query.layerMask, .triggers = query.triggers};
    if (query.ignore == nullptr)
    {
        return filter;
    }
    // The class table, not a dynamic_cast: every sight ray of every droid comes through here.
    const core::ClassInfo& type = query.ignore->GetClass();
    if (type.IsA(Rigidbody::StaticClass()))
    {
        filter.ignore = static_cast<const Rigidbody*>(query.ignore)->GetBody();
    }
    else if (type.IsA(Collider::StaticClass()))
    {
        filter.ignore = static_cast<const Collider*>(query.ignore)->GetBody();
    }
    return filter;
}

std::optional<ColliderHit> PhysicsSystem::ToColliderHit(const std::optional<RaycastHit>& hit) const
{
    // No hit and a hit on a body without a collider component both end as nullopt. In the second
    // case nothing farther along the ray is tried, so such a body still blocks the query.
    Collider* collider = hit.has_value() ? ColliderOf(hit->shapeUserData) : nullptr;
    if (collider == nullptr)
    {
        return std::nullopt;
    }
    return ColliderHit{.collider = collider,
                       .rigidbody = collider->GetAttachedRigidbody(),
                       .point = hit->point,
                       .normal = hit->normal,
                       .distance = hit->distance};
}

std::optional<ColliderHit> PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                  const ColliderQuery& query) const
{
    return ToColliderHit(m_world.Raycast(origin, direction, maxDistance, ToFilter(query)));
}

void PhysicsSystem::RaycastBatch(std::span<const ColliderRay> rays, std::vector<std::optional<ColliderHit>>& hits) const
{
    // The ray and hit buffers are members and keep their memory from one batch to the next. Two
    // batches must therefore not run at the same time on one system, even though the method is
    // const.
    m_batchRays.clear();
    for (const ColliderRay& ray : rays)
    {
        m_batchRays.push_back({.origin = ray.origin,
                               .direction = ray.direction,
                               .maxDistance = ray.maxDistance,
                               .filter = ToFilter(ray.query)});
    }
    m_world.RaycastBatch(m_batchRays, m_batchHits);
    hits.clear();
    for (const std::optional<RaycastHit>& hit : m_batchHits)
    {
        // Misses are stored too, which keeps the results in step with the world's: a miss on the
        // second ray leaves hits[1] empty and does not shift the third.
        hits.push_back(ToColliderHit(hit));
    }
}

std::vector<ColliderHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                   const ColliderQuery& query) const
{
    std::vector<ColliderHit> result;
    for (const RaycastHit& hit : m_world.RaycastAll(origin, direction, maxDistance, ToFilter(query)))
    {
        // Unlike the batch, this list drops what has no collider: three world hits of which one is
        // on a bare body give two results.
        if (std::optional<ColliderHit> converted = ToColliderHit(hit))
        {
            result.push_back(*converted);
        }
    }
    return result;
}

std::optional<ColliderHit> PhysicsSystem::Linecast(const Vec3& start, const Vec3& end, const ColliderQuery& query) const
{
    return ToColliderHit(m_world.Linecast(start, end, ToFilter(query)));
}

std::optional<ColliderHit> PhysicsSystem::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                     float maxDistance, const ColliderQuery& query) const
{
    // The shape casts follow the same path as Raycast: the filter is converted on the way in and
    // the single hit on the way out, with the same rule for bodies that have no collider.
    return ToColliderHit(m_world.SphereCast(origin, radius, direction, maxDistance, ToFilter(query)));
}

std::optional<ColliderHit> PhysicsSystem::BoxCast(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                  const Vec3& direction, float maxDistance,
                                                  const ColliderQuery& query) const
{
    return ToColliderHit(m_world.BoxCast(center, halfExtents, rotation, direction, maxDistance, ToFilter(query)));
}

std::optional<ColliderHit> PhysicsSystem::CapsuleCast(const Vec3& center, float radius, float height,
                                                      const Quat& rotation, const Vec3& direction, float maxDistance,
                                                      const ColliderQuery& query) const
{
    return ToColliderHit(
        m_world.CapsuleCast(center, radius, height, rotation, direction, maxDistance, ToFilter(query)));
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius, const ColliderQuery& query) const
{
    // Hits without a live collider are left out. Entries are not merged, so a collider is listed
    // once for each hit the world returns.
    std::vector<Collider*> result;
    for (const OverlapHit& hit : m_world.OverlapSphere(center, radius, ToFilter(query)))
    {
        if (Collider* collider = ColliderOf(hit.shapeUserData))
        {
            result.push_back(collider);
        }
    }
    return result;
}

PhysicsSystem* GetPhysics(core::Engine& engine)
{
    // May be null, which callers have to test for, as Joint::OnEnable does.
    return engine.GetSubsystem<PhysicsSystem>();
}

} // namespace sf::physics
