#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <cmath>

namespace sf::physics
{

using detail::Body;
using detail::FromBt;
using detail::ToBt;

namespace
{

// The hit a ray or a sweep reports on `object`: its body, the struck shape's user data and a world-space normal.
RaycastHit HitOn(const detail::WorldState& state, const btCollisionObject& object, const btVector3& hitNormal,
                 bool normalInWorldSpace, const btCollisionWorld::LocalShapeInfo* shapeInfo, float distance)
{
    const Body* body = detail::BodyOf(&object);
    btVector3 normal = normalInWorldSpace ? hitNormal : object.getWorldTransform().getBasis() * hitNormal;
    const int child = shapeInfo != nullptr ? shapeInfo->m_triangleIndex : 0;
    return RaycastHit{.body = body->handle,
                      .userData = body->userData,
                      .shapeUserData = body->shapeUserData[state.ShapeIndex(*body, child)],
                      .normal = FromBt(normal.safeNormalize()),
                      .distance = distance};
}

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
        const RaycastHit hit = HitOn(s, *result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace,
                                     result.m_localShapeInfo, result.m_hitFraction * length);
        m_collisionObject = result.m_collisionObject;
        if (all)
        {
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
        const btVector3 start = pose.invXform(from);
        const btVector3 delta = pose.invXform(to) - start;
        btScalar enter = -BT_LARGE_FLOAT;
        btScalar leave = BT_LARGE_FLOAT;
        int axis = 0;
        btScalar side = 1;
        for (int i = 0; i < 3; ++i)
        {
            if (std::abs(delta[i]) < SIMD_EPSILON)
            {
                if (start[i] < -half[i] || start[i] > half[i])
                {
                    return;
                }
                continue;
            }
            btScalar near = (-half[i] - start[i]) / delta[i];
            btScalar far = (half[i] - start[i]) / delta[i];
            btScalar faceSide = -1; // entering through the face on the negative side
            if (near > far)
            {
                std::swap(near, far);
                faceSide = 1;
            }
            if (near > enter)
            {
                enter = near;
                axis = i;
                side = faceSide;
            }
            leave = std::min(leave, far);
        }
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
        const btScalar discriminant = b * b - a * c;
        if (c < 0 || a <= 0 || discriminant < 0)
        {
            return;
        }
        const btScalar fraction = (-b - std::sqrt(discriminant)) / a;
        if (fraction < 0 || fraction > 1)
        {
            return;
        }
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
        inverse[i] = delta[i] == 0 ? BT_LARGE_FLOAT : 1 / delta[i];
        signs[i] = inverse[i] < 0 ? 1u : 0u;
    }
    std::vector<detail::WorldState::RayEntry>& stack = s.rayStack;
    stack.clear();
    const auto push = [&](const btDbvtNode* node)
    {
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar entry = 0;
        if (btRayAabb2(from, inverse, signs, bounds, entry, 0, callback.m_closestHitFraction))
        {
            stack.push_back({node, entry});
            return true;
        }
        return false;
    };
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
        if (stack.size() == before + 2 && stack[before].entry < stack[before + 1].entry)
        {
            std::swap(stack[before], stack[before + 1]);
        }
    }
}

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
        m_closestHitFraction = result.m_hitFraction;
        nearest = HitOn(s, *result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace,
                        result.m_localShapeInfo, result.m_hitFraction * length);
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

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return s.QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        if (point.getDistance() > 0.0f)
        {
            return 0;
        }
        const bool otherIs0 = wrap0->getCollisionObject() != self;
        const Body* body = detail::BodyOf(otherIs0 ? wrap0->getCollisionObject() : wrap1->getCollisionObject());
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

std::optional<RaycastHit> NearestOnRay(const detail::WorldState& s, const Vec3& origin, const Vec3& direction,
                                       float maxDistance, const QueryFilter& filter)
{
    const float length = glm::length(direction);
    if (length <= 0.0f || !(maxDistance > 0.0f))
    {
        return std::nullopt;
    }
    const Vec3 end = origin + direction * (maxDistance / length);
    RayCallback callback(s, filter, false, maxDistance);
    TraceRay(s, ToBt(origin), ToBt(end), callback);
    if (!callback.hasHit())
    {
        return std::nullopt;
    }
    callback.nearest.point = origin + direction * (callback.nearest.distance / length);
    return callback.nearest;
}

// Spreads the low 10 bits of v to every third bit.
uint32_t SpreadBits(uint32_t v)
{
    v &= 0x3ffu;
    v = (v | (v << 16)) & 0x030000ffu;
    v = (v | (v << 8)) & 0x0300f00fu;
    v = (v | (v << 4)) & 0x030c30c3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

// A grid coordinate in 0 .. 1023; what is not a number (an origin at infinity) lands in cell 0.
uint32_t GridCell(float v)
{
    return v >= 0.0f ? static_cast<uint32_t>(std::min(v, 1023.0f)) : 0u;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                const QueryFilter& filter) const
{
    return NearestOnRay(*m_state, origin, direction, maxDistance, filter);
}

void PhysicsWorld::RaycastBatch(std::span<const RayQuery> rays, std::vector<std::optional<RaycastHit>>& hits) const
{
    hits.assign(rays.size(), std::nullopt);
    if (rays.empty())
    {
        return;
    }
    Vec3 low = rays[0].origin;
    Vec3 high = rays[0].origin;
    for (const RayQuery& ray : rays)
    {
        low = glm::min(low, ray.origin);
        high = glm::max(high, ray.origin);
    }
    // Origins on a 1024³ grid over their bounds, ordered along the Morton curve (ties by index, so the order is
    // the same every run).
    const Vec3 span = high - low;
    const Vec3 scale(span.x > 0.0f ? 1023.0f / span.x : 0.0f, span.y > 0.0f ? 1023.0f / span.y : 0.0f,
                     span.z > 0.0f ? 1023.0f / span.z : 0.0f);
    std::vector<detail::WorldState::BatchRay>& order = m_state->rayOrder;
    order.clear();
    for (uint32_t i = 0; i < rays.size(); ++i)
    {
        const Vec3 cell = (rays[i].origin - low) * scale;
        const uint32_t key =
            SpreadBits(GridCell(cell.x)) | (SpreadBits(GridCell(cell.y)) << 1) | (SpreadBits(GridCell(cell.z)) << 2);
        order.push_back({key, i});
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
    for (const detail::WorldState::BatchRay& entry : order)
    {
        const RayQuery& ray = rays[entry.index];
        hits[entry.index] = NearestOnRay(*m_state, ray.origin, ray.direction, ray.maxDistance, ray.filter);
    }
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
    std::stable_sort(callback.hits.begin(), callback.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(callback.hits);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& start, const Vec3& end, const QueryFilter& filter) const
{
    return Raycast(start, end - start, glm::length(end - start), filter);
}

namespace
{

// Sweeps a convex shape without turning it; nothing for a zero direction or a non-positive distance.
std::optional<RaycastHit> Sweep(const detail::WorldState& s, const btConvexShape& shape, const Vec3& origin,
                                const Quat& rotation, const Vec3& direction, float maxDistance,
                                const QueryFilter& filter)
{
    const float length = glm::length(direction);
    if (length <= 0.0f || !(maxDistance > 0.0f))
    {
        return std::nullopt;
    }
    const btTransform from(ToBt(rotation), ToBt(origin));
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
