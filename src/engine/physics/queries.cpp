/*
 * Sweeps a sphere, box or capsule through the physics world for its first hit, and lists the
 * bodies a sphere touches. Each cast checks its dimensions, builds a temporary Bullet shape and
 * hands it to one shared sweep, whose callback keeps the nearest hit. The overlap query places a
 * temporary probe object instead and gathers each touched body once, in slot order. Unusable
 * dimensions give an empty result, not an error. The conversion of a Bullet hit into a RaycastHit
 * is shared with the ray queries.
 */
#include "engine/physics/internal/query_hits.h"

#include <algorithm>
#include <cmath>

namespace sf::physics
{

using detail::Body;
using detail::FromBt;
using detail::HitOn;
using detail::ToBt;

// Leaves the hit point unset, so callers fill it in: sweeps copy Bullet's contact point, rays
// derive it from the distance. The object must belong to a Body, because the lookup is
// dereferenced unchecked.
RaycastHit detail::HitOn(const WorldState& state, const btCollisionObject& object, const btVector3& hitNormal,
                         bool normalInWorldSpace, const btCollisionWorld::LocalShapeInfo* shapeInfo, float distance)
{
    const Body* body = BodyOf(&object);
    // A normal in object space needs only the rotation; the position must not shift a direction.
    btVector3 normal = normalInWorldSpace ? hitNormal : object.getWorldTransform().getBasis() * hitNormal;
    // Without shape info the hit counts as child 0; ShapeIndex then maps the child to the body's
    // own shape numbering.
    const int child = shapeInfo != nullptr ? shapeInfo->m_triangleIndex : 0;
    return RaycastHit{.body = body->handle,
                      .userData = body->userData,
                      .shapeUserData = body->shapeUserData[state.ShapeIndex(*body, child)],
                      .normal = FromBt(normal.safeNormalize()),
                      .distance = distance};
}

namespace
{

struct SweepCallback final : btCollisionWorld::ConvexResultCallback
{
    SweepCallback(const detail::WorldState& state, const QueryFilter& query, float sweepLength)
        : s(state), filter(query), length(sweepLength)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return s.QueryAccepts(*proxy, filter); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Lowering the cut-off makes Bullet drop farther candidates from here on, which is why the
        // nearest hit can be overwritten without a comparison.
        m_closestHitFraction = result.m_hitFraction;
        nearest = HitOn(s, *result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace,
                        result.m_localShapeInfo, result.m_hitFraction * length);
        // Despite its name, Bullet gives this point in world space, so it needs no transform.
        nearest.point = FromBt(result.m_hitPointLocal);
        found = true;
        return result.m_hitFraction;
    }

    const detail::WorldState& s;
    const QueryFilter& filter;
    float length = 0.0f;
    bool found = false;
    RaycastHit nearest;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback
{
    OverlapCallback(const detail::WorldState& state, const QueryFilter& query, const btCollisionObject* probe)
        : s(state), filter(query), self(probe)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return s.QueryAccepts(*proxy, filter); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        // Bullet can also report pairs that are close but apart, with a positive gap; touching
        // (zero) and penetrating (negative) contacts count.
        if (point.getDistance() > 0.0f)
        {
            return 0;
        }
        // The probe can come on either side of the pair, and the shape index must be taken from
        // the body's side.
        const bool otherIs0 = wrap0->getCollisionObject() != self;
        const Body* body = detail::BodyOf(otherIs0 ? wrap0->getCollisionObject() : wrap1->getCollisionObject());
        // One body can yield several contact points; the first that touches decides which shape is
        // reported.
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

// Sweeps a convex shape without turning it; nothing for a zero direction or a non-positive distance.
std::optional<RaycastHit> Sweep(const detail::WorldState& s, const btConvexShape& shape, const Vec3& origin,
                                const Quat& rotation, const Vec3& direction, float maxDistance,
                                const QueryFilter& filter)
{
    const float length = glm::length(direction);
    // The negated test also rejects a NaN distance.
    if (length <= 0.0f || !(maxDistance > 0.0f))
    {
        return std::nullopt;
    }
    const btTransform from(ToBt(rotation), ToBt(origin));
    // The direction need not be unit length: (0, 0, 2) with a distance of 10 is scaled by 5 and
    // ends 10 units away. Bullet's hit fraction times maxDistance is therefore the distance
    // travelled.
    const btTransform to(ToBt(rotation), ToBt(origin + direction * (maxDistance / length)));
    SweepCallback callback(s, filter, maxDistance);
    s.world.convexSweepTest(&shape, from, to, callback, 0.0f);
    if (!callback.found)
    {
        return std::nullopt;
    }
    return callback.nearest;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, const QueryFilter& filter) const
{
    if (!(radius > 0.0f))
    {
        return std::nullopt;
    }
    const btSphereShape sphere(radius);
    return Sweep(*m_state, sphere, origin, core::QuatIdentity(), direction, maxDistance, filter);
}

std::optional<RaycastHit> PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                const Vec3& direction, float maxDistance,
                                                const QueryFilter& filter) const
{
    if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f))
    {
        return std::nullopt;
    }
    // Bullet keeps a box's margin inside its extents, so the swept box is exactly this size.
    const btBoxShape box(ToBt(halfExtents));
    return Sweep(*m_state, box, center, rotation, direction, maxDistance, filter);
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(const Vec3& center, float radius, float height,
                                                    const Quat& rotation, const Vec3& direction, float maxDistance,
                                                    const QueryFilter& filter) const
{
    if (!(radius > 0.0f) || !(height >= 0.0f))
    {
        return std::nullopt;
    }
    // Height is measured tip to tip, while Bullet wants the distance between the cap centres:
    // radius 0.5 and height 2 give 1. A height below the diameter is clamped to 0, leaving a
    // sphere of the given radius.
    const btCapsuleShape capsule(radius, std::max(0.0f, height - 2.0f * radius));
    return Sweep(*m_state, capsule, center, rotation, direction, maxDistance, filter);
}

std::vector<OverlapHit> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, const QueryFilter& filter) const
{
    if (!(radius > 0.0f))
    {
        return {};
    }
    btSphereShape sphere(radius);
    // The probe is never added to the world and only borrows the sphere, so both must outlive the
    // contact test.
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
        result.push_back(OverlapHit{body->handle, body->userData, body->shapeUserData[shape]});
    }
    return result;
}

} // namespace sf::physics
