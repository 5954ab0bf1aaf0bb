// Ray queries: the nearest hit of one ray or of a batch of rays, and every hit of a ray. Rays walk Bullet's
// broadphase trees themselves, up to kRayLanes of them together: each box of the trees is tested against all rays
// of a packet at once, so a node is read once per packet rather than once per ray.

#include "engine/physics/internal/query_hits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <immintrin.h>
#include <optional>

namespace sf::physics
{

using detail::FromBt;
using detail::kRayLanes;
using detail::ToBt;

namespace
{

// How far beyond its nearest hit so far (in fractions of its length) a ray still opens a box. A box that holds a
// hit at the distance of the nearest one is then opened in whatever order the walk comes to it, so the answer
// does not depend on the order (see RayCallback::Takes).
constexpr btScalar kOpenSlack = btScalar(1e-5);

struct RayCallback final : btCollisionWorld::RayResultCallback
{
    RayCallback(const detail::WorldState& state, const QueryFilter& query, bool collectAll, float rayLength)
        : s(state), filter(query), all(collectAll), length(rayLength)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return s.QueryAccepts(*proxy, filter); }

    // The nearest hit wins; of two at the same distance the one on the body in the lower slot, and on one body
    // the first its shape reports. Every walk order gives the same answer.
    bool Takes(btScalar fraction, uint32_t slot) const
    {
        return !found || fraction < nearestFraction || (fraction == nearestFraction && slot < nearestSlot);
    }

    // The nearest hit so far is kept as Bullet reports it and made a RaycastHit once the walk is done: most
    // hits a ray meets are overtaken by a nearer one.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        if (all)
        {
            hits.push_back(HitOn(s, *result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace,
                                 result.m_localShapeInfo, result.m_hitFraction * length));
            return m_closestHitFraction;
        }
        const auto slot = static_cast<uint32_t>(result.m_collisionObject->getUserIndex());
        if (Takes(result.m_hitFraction, slot))
        {
            found = true;
            nearestFraction = result.m_hitFraction;
            nearestSlot = slot;
            nearestObject = result.m_collisionObject;
            nearestNormal = result.m_hitNormalLocal;
            nearestNormalInWorldSpace = normalInWorldSpace;
            nearestChild = result.m_localShapeInfo != nullptr ? std::optional(*result.m_localShapeInfo) : std::nullopt;
        }
        m_closestHitFraction = nearestFraction;
        return nearestFraction;
    }

    // The nearest hit, without the point on the ray.
    RaycastHit Nearest() const
    {
        return HitOn(s, *nearestObject, nearestNormal, nearestNormalInWorldSpace,
                     nearestChild.has_value() ? &*nearestChild : nullptr, nearestFraction * length);
    }

    const detail::WorldState& s;
    const QueryFilter& filter;
    bool all = false;
    float length = 0.0f;
    bool found = false;
    btScalar nearestFraction = 1;
    uint32_t nearestSlot = 0;
    const btCollisionObject* nearestObject = nullptr;
    btVector3 nearestNormal{0, 0, 0};
    bool nearestNormalInWorldSpace = true;
    std::optional<btCollisionWorld::LocalShapeInfo> nearestChild;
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
        if (callback.all || callback.Takes(fraction, static_cast<uint32_t>(object.getUserIndex())))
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
        // Bullet passes on only hits nearer than its cut-off: just above the nearest so far, so that one at the
        // same distance reaches Takes. Its signature takes the object as mutable; it only reads it.
        callback.m_closestHitFraction = std::nextafter(callback.nearestFraction, BT_LARGE_FLOAT);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(&object), &shape, pose, callback);
        callback.m_closestHitFraction = callback.nearestFraction;
        return;
    }
}

using detail::RayLanes;

// The lowest lane of a set.
size_t LowestLane(uint32_t lanes)
{
    return static_cast<size_t>(std::countr_zero(lanes));
}

using detail::RayLanes;

static_assert(sizeof(btScalar) == sizeof(float), "the packet walk works on single precision");

// Up to kRayLanes rays, in columns, so that one box is tested against all of them at once.
struct RayPacket
{
    RayLanes fromX, fromY, fromZ;
    RayLanes inverseX, inverseY, inverseZ;
    RayLanes limit; // the farthest fraction at which each ray still opens a box
    std::array<btVector3, kRayLanes> from;
    std::array<btVector3, kRayLanes> to;
    std::array<RayCallback*, kRayLanes> callbacks{};
    size_t count = 0;

    RayPacket() { limit.lane.fill(-1); } // an empty lane opens nothing

    void Add(const btVector3& rayFrom, const btVector3& rayTo, RayCallback& callback)
    {
        const size_t lane = count++;
        const btVector3 delta = rayTo - rayFrom;
        const auto inverse = [](btScalar d) { return d == 0 ? BT_LARGE_FLOAT : 1 / d; };
        fromX.lane[lane] = rayFrom.x();
        fromY.lane[lane] = rayFrom.y();
        fromZ.lane[lane] = rayFrom.z();
        inverseX.lane[lane] = inverse(delta.x());
        inverseY.lane[lane] = inverse(delta.y());
        inverseZ.lane[lane] = inverse(delta.z());
        from[lane] = rayFrom;
        to[lane] = rayTo;
        callbacks[lane] = &callback;
        Reached(lane);
    }

    // The lane's nearest hit may have come closer.
    void Reached(size_t lane) { limit.lane[lane] = callbacks[lane]->nearestFraction + kOpenSlack; }
};

// The packet's two box tests, four lanes at a time with SSE (every x86-64 processor has it).
struct FourWide
{
    // The lanes whose entry lies within their limit.
    static uint32_t Within(const RayPacket& packet, const RayLanes& entry)
    {
        uint32_t lanes = 0;
        for (size_t at = 0; at < packet.count; at += 4)
        {
            const __m128 within = _mm_cmple_ps(_mm_load_ps(&entry.lane[at]), _mm_load_ps(&packet.limit.lane[at]));
            lanes |= static_cast<uint32_t>(_mm_movemask_ps(within)) << at;
        }
        return lanes;
    }

    // The lanes whose rays enter the box no farther than their limit, where each enters and where the first of
    // them does.
    static uint32_t Enter(const RayPacket& packet, const btDbvtVolume& box, RayLanes& entry, btScalar& first)
    {
        const __m128 far = _mm_set1_ps(BT_LARGE_FLOAT);
        __m128 nearest = far;
        const btVector3& low = box.Mins();
        const btVector3& high = box.Maxs();
        const auto slab = [](float bound, const RayLanes& origin, const RayLanes& inverse, size_t at) {
            return _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(bound), _mm_load_ps(&origin.lane[at])),
                              _mm_load_ps(&inverse.lane[at]));
        };
        uint32_t lanes = 0;
        for (size_t at = 0; at < packet.count; at += 4)
        {
            const __m128 x0 = slab(low.x(), packet.fromX, packet.inverseX, at);
            const __m128 x1 = slab(high.x(), packet.fromX, packet.inverseX, at);
            const __m128 y0 = slab(low.y(), packet.fromY, packet.inverseY, at);
            const __m128 y1 = slab(high.y(), packet.fromY, packet.inverseY, at);
            const __m128 z0 = slab(low.z(), packet.fromZ, packet.inverseZ, at);
            const __m128 z1 = slab(high.z(), packet.fromZ, packet.inverseZ, at);
            const __m128 enter = _mm_max_ps(_mm_max_ps(_mm_min_ps(x0, x1), _mm_min_ps(y0, y1)),
                                            _mm_max_ps(_mm_min_ps(z0, z1), _mm_setzero_ps()));
            const __m128 leave = _mm_min_ps(_mm_min_ps(_mm_max_ps(x0, x1), _mm_max_ps(y0, y1)), _mm_max_ps(z0, z1));
            _mm_store_ps(&entry.lane[at], enter);
            const __m128 opens =
                _mm_and_ps(_mm_cmple_ps(enter, leave), _mm_cmple_ps(enter, _mm_load_ps(&packet.limit.lane[at])));
            lanes |= static_cast<uint32_t>(_mm_movemask_ps(opens)) << at;
            nearest = _mm_min_ps(nearest, _mm_or_ps(_mm_and_ps(opens, enter), _mm_andnot_ps(opens, far)));
        }
        nearest = _mm_min_ps(nearest, _mm_shuffle_ps(nearest, nearest, _MM_SHUFFLE(2, 3, 0, 1)));
        nearest = _mm_min_ps(nearest, _mm_shuffle_ps(nearest, nearest, _MM_SHUFFLE(1, 0, 3, 2)));
        first = _mm_cvtss_f32(nearest);
        return lanes;
    }
};

// The same tests, all eight lanes at once with AVX: the same operations in the same order, so the same bits. An
// unused lane opens nothing (its limit is below every entry).
struct EightWide
{
    static_assert(kRayLanes == 8);

    // Where each ray crosses the plane at `bound` on one axis.
    [[gnu::target("avx"), gnu::always_inline]] static __m256 Slab(float bound, const RayLanes& origin,
                                                                  const RayLanes& inverse)
    {
        return _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(bound), _mm256_load_ps(origin.lane.data())),
                             _mm256_load_ps(inverse.lane.data()));
    }

    [[gnu::target("avx")]] static uint32_t Within(const RayPacket& packet, const RayLanes& entry)
    {
        const __m256 within =
            _mm256_cmp_ps(_mm256_load_ps(entry.lane.data()), _mm256_load_ps(packet.limit.lane.data()), _CMP_LE_OS);
        return static_cast<uint32_t>(_mm256_movemask_ps(within));
    }

    [[gnu::target("avx")]] static uint32_t Enter(const RayPacket& packet, const btDbvtVolume& box, RayLanes& entry,
                                                 btScalar& first)
    {
        const __m256 far = _mm256_set1_ps(BT_LARGE_FLOAT);
        const btVector3& low = box.Mins();
        const btVector3& high = box.Maxs();
        const __m256 x0 = Slab(low.x(), packet.fromX, packet.inverseX);
        const __m256 x1 = Slab(high.x(), packet.fromX, packet.inverseX);
        const __m256 y0 = Slab(low.y(), packet.fromY, packet.inverseY);
        const __m256 y1 = Slab(high.y(), packet.fromY, packet.inverseY);
        const __m256 z0 = Slab(low.z(), packet.fromZ, packet.inverseZ);
        const __m256 z1 = Slab(high.z(), packet.fromZ, packet.inverseZ);
        const __m256 enter = _mm256_max_ps(_mm256_max_ps(_mm256_min_ps(x0, x1), _mm256_min_ps(y0, y1)),
                                           _mm256_max_ps(_mm256_min_ps(z0, z1), _mm256_setzero_ps()));
        const __m256 leave =
            _mm256_min_ps(_mm256_min_ps(_mm256_max_ps(x0, x1), _mm256_max_ps(y0, y1)), _mm256_max_ps(z0, z1));
        _mm256_store_ps(entry.lane.data(), enter);
        const __m256 opens = _mm256_and_ps(_mm256_cmp_ps(enter, leave, _CMP_LE_OS),
                                           _mm256_cmp_ps(enter, _mm256_load_ps(packet.limit.lane.data()), _CMP_LE_OS));
        const __m256 entered = _mm256_or_ps(_mm256_and_ps(opens, enter), _mm256_andnot_ps(opens, far));
        __m128 nearest = _mm_min_ps(_mm256_castps256_ps128(entered), _mm256_extractf128_ps(entered, 1));
        nearest = _mm_min_ps(nearest, _mm_shuffle_ps(nearest, nearest, _MM_SHUFFLE(2, 3, 0, 1)));
        nearest = _mm_min_ps(nearest, _mm_shuffle_ps(nearest, nearest, _MM_SHUFFLE(1, 0, 3, 2)));
        first = _mm_cvtss_f32(nearest);
        return static_cast<uint32_t>(_mm256_movemask_ps(opens));
    }
};

// Walks both broadphase trees with the packet, the box its rays enter first first, and cuts each ray at its
// nearest hit so far, so that a ray that meets a wall early never looks at the crowd behind it.
template <typename BoxTests> void Walk(const detail::WorldState& s, RayPacket& packet)
{
    std::vector<detail::WorldState::RayEntry>& stack = s.rayStack;
    stack.clear();
    for (const btDbvt& tree : s.broadphase.m_sets)
    {
        if (tree.m_root != nullptr)
        {
            detail::WorldState::RayEntry root{.node = tree.m_root, .lanes = 0, .entry = RayLanes{}};
            btScalar first = 0;
            root.lanes = BoxTests::Enter(packet, tree.m_root->volume, root.entry, first);
            if (root.lanes != 0)
            {
                stack.push_back(root);
            }
        }
    }
    while (!stack.empty())
    {
        // Rays that found a nearer hit since the box was entered leave it.
        uint32_t lanes = stack.back().lanes & BoxTests::Within(packet, stack.back().entry);
        const btDbvtNode* node = stack.back().node;
        stack.pop_back();
        if (lanes == 0)
        {
            continue;
        }
        if (node->isleaf())
        {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
            for (; lanes != 0; lanes &= lanes - 1)
            {
                const size_t lane = LowestLane(lanes);
                RayCallback& callback = *packet.callbacks[lane];
                if (s.QueryAccepts(*proxy, callback.filter))
                {
                    RayVsObject(packet.from[lane], packet.to[lane], object, callback);
                    packet.Reached(lane);
                }
            }
            continue;
        }
        // Both children go on the stack, the one the packet enters first on top, so that it is opened first.
        const size_t below = stack.size();
        btScalar first[2] = {0, 0};
        for (int c = 0; c < 2; ++c)
        {
            detail::WorldState::RayEntry& child = stack.emplace_back();
            child.node = node->childs[c];
            child.lanes = BoxTests::Enter(packet, child.node->volume, child.entry, first[c]) & lanes;
            if (child.lanes == 0)
            {
                stack.pop_back();
            }
        }
        if (stack.size() == below + 2 && first[1] > first[0])
        {
            std::swap(stack[below], stack[below + 1]);
        }
    }
}

// The walk compiled for AVX, with the eight-wide tests inlined.
[[gnu::target("avx"), gnu::flatten]] void WalkEightWide(const detail::WorldState& s, RayPacket& packet)
{
    Walk<EightWide>(s, packet);
}

// Four rays or fewer take one four-wide test a box either way; more take two, or one eight-wide where the
// processor has AVX. Both give the same answers (a test compares batches with rays cast alone).
void WalkPacket(const detail::WorldState& s, RayPacket& packet)
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx && packet.count > 4)
    {
        WalkEightWide(s, packet);
    }
    else
    {
        Walk<FourWide>(s, packet);
    }
}

// The segment a ray of the queries covers, or nothing when it covers none.
std::optional<std::pair<btVector3, btVector3>> Segment(const Vec3& origin, const Vec3& direction, float maxDistance)
{
    const float length = glm::length(direction);
    if (length <= 0.0f || !(maxDistance > 0.0f))
    {
        return std::nullopt;
    }
    return std::pair{ToBt(origin), ToBt(origin + direction * (maxDistance / length))};
}

// The nearest hit a walked callback found, with the point on the ray.
std::optional<RaycastHit> NearestOf(const RayCallback& callback, const Vec3& origin, const Vec3& direction)
{
    if (!callback.found)
    {
        return std::nullopt;
    }
    RaycastHit hit = callback.Nearest();
    hit.point = origin + direction * (hit.distance / glm::length(direction));
    return hit;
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

// Whether x goes before y along the curve; ties by index, so the order is the same every run.
bool AlongCurve(const detail::WorldState::BatchRay& x, const detail::WorldState::BatchRay& y)
{
    return x.key != y.key ? x.key < y.key : x.index < y.index;
}

// Sorts by insertion while that stays cheap, which it does when the order is nearly right already; otherwise
// sorts from scratch. Either way the result is the one order AlongCurve defines.
void SortAlongCurve(std::vector<detail::WorldState::BatchRay>& order)
{
    size_t movesLeft = 4 * order.size();
    for (size_t i = 1; i < order.size(); ++i)
    {
        const detail::WorldState::BatchRay ray = order[i];
        size_t at = i;
        for (; at > 0 && AlongCurve(ray, order[at - 1]) && movesLeft > 0; --at, --movesLeft)
        {
            order[at] = order[at - 1];
        }
        order[at] = ray;
        if (movesLeft == 0)
        {
            std::sort(order.begin(), order.end(), AlongCurve);
            return;
        }
    }
}

// The rays' indices in the order of their origins along the Morton curve of a 1024³ grid over their bounds:
// neighbours then share a packet. A batch of as many rays as the last one (the same askers, a step later, most
// of them barely moved) starts from the last order.
void OrderAlongCurve(std::span<const RayQuery> rays, std::vector<detail::WorldState::BatchRay>& order)
{
    Vec3 low = rays[0].origin;
    Vec3 high = rays[0].origin;
    for (const RayQuery& ray : rays)
    {
        low = glm::min(low, ray.origin);
        high = glm::max(high, ray.origin);
    }
    const Vec3 span = high - low;
    const Vec3 scale(span.x > 0.0f ? 1023.0f / span.x : 0.0f, span.y > 0.0f ? 1023.0f / span.y : 0.0f,
                     span.z > 0.0f ? 1023.0f / span.z : 0.0f);
    const auto keyOf = [&](uint32_t i)
    {
        const Vec3 cell = (rays[i].origin - low) * scale;
        return SpreadBits(GridCell(cell.x)) | (SpreadBits(GridCell(cell.y)) << 1) | (SpreadBits(GridCell(cell.z)) << 2);
    };
    if (order.size() != rays.size())
    {
        order.resize(rays.size());
        for (uint32_t i = 0; i < rays.size(); ++i)
        {
            order[i].index = i;
        }
    }
    for (detail::WorldState::BatchRay& ray : order)
    {
        ray.key = keyOf(ray.index);
    }
    SortAlongCurve(order);
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                const QueryFilter& filter) const
{
    const auto segment = Segment(origin, direction, maxDistance);
    if (!segment)
    {
        return std::nullopt;
    }
    RayCallback callback(*m_state, filter, false, maxDistance);
    RayPacket packet;
    packet.Add(segment->first, segment->second, callback);
    WalkPacket(*m_state, packet);
    return NearestOf(callback, origin, direction);
}

void PhysicsWorld::RaycastBatch(std::span<const RayQuery> rays, std::vector<std::optional<RaycastHit>>& hits) const
{
    hits.assign(rays.size(), std::nullopt);
    if (rays.empty())
    {
        return;
    }
    std::vector<detail::WorldState::BatchRay>& order = m_state->rayOrder;
    OrderAlongCurve(rays, order);
    std::vector<RayCallback> callbacks;
    callbacks.reserve(kRayLanes);
    std::array<uint32_t, kRayLanes> indices{};
    for (size_t next = 0; next < order.size();)
    {
        callbacks.clear();
        RayPacket packet;
        for (; next < order.size() && packet.count < kRayLanes; ++next)
        {
            const RayQuery& ray = rays[order[next].index];
            if (const auto segment = Segment(ray.origin, ray.direction, ray.maxDistance))
            {
                indices[packet.count] = order[next].index;
                packet.Add(segment->first, segment->second,
                           callbacks.emplace_back(*m_state, ray.filter, false, ray.maxDistance));
            }
        }
        WalkPacket(*m_state, packet);
        for (size_t lane = 0; lane < packet.count; ++lane)
        {
            const uint32_t index = indices[lane];
            hits[index] = NearestOf(callbacks[lane], rays[index].origin, rays[index].direction);
        }
    }
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 const QueryFilter& filter) const
{
    const auto segment = Segment(origin, direction, maxDistance);
    if (!segment)
    {
        return {};
    }
    RayCallback callback(*m_state, filter, true, maxDistance);
    RayPacket packet;
    packet.Add(segment->first, segment->second, callback);
    WalkPacket(*m_state, packet);
    const float length = glm::length(direction);
    for (RaycastHit& hit : callback.hits)
    {
        hit.point = origin + direction * (hit.distance / length);
    }
    // Hits at the same distance by body slot, as the nearest hit decides, whatever order the walk met them in.
    std::stable_sort(callback.hits.begin(), callback.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b)
                     { return a.distance != b.distance ? a.distance < b.distance : a.body.index1 < b.body.index1; });
    return std::move(callback.hits);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& start, const Vec3& end, const QueryFilter& filter) const
{
    return Raycast(start, end - start, glm::length(end - start), filter);
}

} // namespace sf::physics
