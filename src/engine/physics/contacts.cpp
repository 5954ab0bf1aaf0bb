#include "engine/core/assert.h"
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <optional>
#include <utility>

namespace sf::physics
{

using detail::Body;
using detail::FromBt;
using detail::ToBt;

namespace detail
{

namespace
{

float Combine(float a, float b, CombineMode modeA, CombineMode modeB)
{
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

// The combine rules a body stored with StoreMaterial, or nothing for an object that is not a body of ours.
std::optional<std::pair<CombineMode, CombineMode>> RulesOf(const btCollisionObject* object)
{
    const int stored = object->getUserIndex3();
    if ((stored >> 16) != 1)
    {
        return std::nullopt;
    }
    return std::pair{static_cast<CombineMode>(stored & 0xFF), static_cast<CombineMode>((stored >> 8) & 0xFF)};
}

btScalar CombinedFriction(const btCollisionObject* object0, const btCollisionObject* object1)
{
    const auto a = RulesOf(object0);
    const auto b = RulesOf(object1);
    if (!a || !b)
    {
        return object0->getFriction() * object1->getFriction();
    }
    return Combine(object0->getFriction(), object1->getFriction(), a->first, b->first);
}

btScalar CombinedRestitution(const btCollisionObject* object0, const btCollisionObject* object1)
{
    const auto a = RulesOf(object0);
    const auto b = RulesOf(object1);
    if (!a || !b)
    {
        return object0->getRestitution() * object1->getRestitution();
    }
    return Combine(object0->getRestitution(), object1->getRestitution(), a->second, b->second);
}

} // namespace

void SortByPair(std::vector<WorldState::Candidate>& candidates, std::vector<WorldState::Candidate>& scratch)
{
    // A few are sorted faster by comparison than by building the passes' tables.
    if (candidates.size() < 256)
    {
        std::sort(candidates.begin(), candidates.end(),
                  [](const auto& x, const auto& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
        return;
    }
    // A key is two body slots: packed into as few bits as the highest slots need, it sorts in a pass per byte.
    uint32_t highestA = 0;
    uint32_t highestB = 0;
    for (const WorldState::Candidate& candidate : candidates)
    {
        highestA = std::max(highestA, static_cast<uint32_t>(candidate.key >> 32));
        highestB = std::max(highestB, static_cast<uint32_t>(candidate.key));
    }
    const auto shift = static_cast<uint32_t>(std::bit_width(highestB));
    const auto packed = [shift](const WorldState::Candidate& candidate)
    { return ((candidate.key >> 32) << shift) | (candidate.key & 0xFFFFFFFFu); };
    const auto bits = shift + static_cast<uint32_t>(std::bit_width(highestA));
    scratch.resize(candidates.size());
    for (uint32_t low = 0; low < bits; low += 8)
    {
        std::array<uint32_t, 257> start{};
        for (const WorldState::Candidate& candidate : candidates)
        {
            ++start[((packed(candidate) >> low) & 0xFFu) + 1];
        }
        for (size_t digit = 1; digit < start.size(); ++digit)
        {
            start[digit] += start[digit - 1];
        }
        for (const WorldState::Candidate& candidate : candidates)
        {
            scratch[start[(packed(candidate) >> low) & 0xFFu]++] = candidate;
        }
        candidates.swap(scratch);
    }
}

void InstallMaterialCombination()
{
    // Bullet asks these two hooks for every new contact point; they read the materials stored on the Bullet
    // objects, so every world gets the same pure functions and installing them again is harmless.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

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

} // namespace detail

void PhysicsWorld::Step(float dt)
{
    detail::WorldState& s = *m_state;
    SF_ASSERT(!s.stepping, "PhysicsWorld::Step called from inside a contact callback");
    s.stepping = true;
    ++s.queryChanges;

    // Drag, inertia-free angular acceleration, and the velocities that contacts report as impact speed.
    s.bodies.ForEach(
        [&](BodyHandle, std::unique_ptr<detail::Body>& body)
        {
            if (body->type == BodyType::Static)
            {
                return;
            }
            btRigidBody& rigid = *body->rigid;
            if (body->type == BodyType::Dynamic && rigid.isActive())
            {
                btVector3 angular = rigid.getAngularVelocity();
                if (body->pendingAngularAcceleration != Vec3(0.0f))
                {
                    angular += ToBt(body->pendingAngularAcceleration) * dt * rigid.getAngularFactor();
                    body->pendingAngularAcceleration = Vec3(0.0f);
                }
                if (body->drag > 0.0f)
                {
                    rigid.setLinearVelocity(rigid.getLinearVelocity() / (1.0f + body->drag * dt));
                }
                rigid.setAngularVelocity(body->angularDrag > 0.0f ? angular / (1.0f + body->angularDrag * dt)
                                                                  : angular);
            }
            body->preStepVelocity = FromBt(rigid.getLinearVelocity());
        });

    // A trigger overlap is what this step's narrowphase finds, nothing older: a persistent point from where a
    // body entered deep into a trigger would otherwise outlive the overlap. Triggers need no warm start.
    const int oldManifolds = s.dispatcher.getNumManifolds();
    for (int i = 0; i < oldManifolds; ++i)
    {
        btPersistentManifold* manifold = s.dispatcher.getManifoldByIndexInternal(i);
        // A trigger is the one body without contact response: most manifolds are ruled out without a lookup.
        if (manifold->getBody0()->hasContactResponse() && manifold->getBody1()->hasContactResponse())
        {
            continue;
        }
        const Body* a = detail::BodyOf(manifold->getBody0());
        const Body* b = detail::BodyOf(manifold->getBody1());
        // Bullet skips the narrowphase of a pair whose bodies both rest (asleep, or static): its overlap stands.
        const bool tested = manifold->getBody0()->isActive() || manifold->getBody1()->isActive();
        if (a != nullptr && b != nullptr && (a->isTrigger || b->isTrigger) && tested)
        {
            manifold->clearManifold();
        }
    }

    s.DriveVehicles(dt);
    s.PrepareJoints(dt);
    const auto simulationStart = std::chrono::steady_clock::now();
    s.world.stepSimulation(dt, 0, dt);
    s.simulationSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - simulationStart).count();

    // Touching pairs: every manifold with a point closer than touchDistance. Compound bodies give one manifold
    // per child pair, so candidates are sorted by pair key and merged.
    s.candidates.clear();
    const int manifoldCount = s.dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        const btPersistentManifold* manifold = s.dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts() && !touching; ++p)
        {
            touching = manifold->getContactPoint(p).getDistance() <= s.desc.touchDistance;
        }
        if (!touching)
        {
            continue;
        }
        Body* a = detail::BodyOf(manifold->getBody0());
        Body* b = detail::BodyOf(manifold->getBody1());
        if (a == nullptr || b == nullptr || !a->alive || !b->alive)
        {
            continue;
        }
        const uint64_t key = a->handle.index1 < b->handle.index1 ? detail::PairKey(*a, *b) : detail::PairKey(*b, *a);
        s.candidates.push_back({key, static_cast<uint32_t>(i), manifold, a, b});
    }
    detail::SortByPair(s.candidates, s.sortScratch);

    s.scratchPairs.clear();
    s.scratchPoints.clear();
    for (const auto& candidate : s.candidates)
    {
        Body* body0 = candidate.body0;
        Body* body1 = candidate.body1;
        // Bullet's normal points from body1 to body0; we want it from B to A.
        const bool swapped = body0->handle.index1 > body1->handle.index1;
        Body* a = swapped ? body1 : body0;
        Body* b = swapped ? body0 : body1;
        if (s.scratchPairs.empty() || s.scratchPairs.back().key != candidate.key)
        {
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
            const btVector3 normal = swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            const btVector3& onB = swapped ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
            s.scratchPoints.push_back(ContactPoint{FromBt(onB), FromBt(normal), point.getDistance()});
            ++pair.pointCount;
        }
    }

    // The step's predicted contacts are read; none may outlive a body that a callback destroys.
    s.world.ReleasePredictedContacts();

    // Compare with the pairs of the previous step (both sorted by key): Enter / Stay now, Exit for the rest.
    // The three pair buffers and the index buffer are swapped and reused, so a step allocates nothing once
    // they have grown to the scene's size.
    s.events.clear();
    std::swap(s.previousPairs, s.pairs);
    std::swap(s.pairs, s.scratchPairs);
    s.points.swap(s.scratchPoints);
    const std::vector<detail::Pair>& previous = s.previousPairs;
    std::vector<size_t>& enterIndex = s.enterIndex;
    enterIndex.clear();
    const auto touchingEvent = [&](const detail::Pair& pair)
    {
        return detail::MakeEvent(pair, pair.reported ? ContactPhase::Stay : ContactPhase::Enter,
                                 std::span<const ContactPoint>(s.points.data() + pair.firstPoint, pair.pointCount));
    };
    const auto heard = [&](const detail::Pair& pair)
    { return s.listener->Hears(pair.reported ? ContactPhase::Stay : ContactPhase::Enter, pair.isTrigger); };
    size_t old = 0;
    for (size_t i = 0; i < s.pairs.size(); ++i)
    {
        detail::Pair& pair = s.pairs[i];
        while (old < previous.size() && previous[old].key < pair.key)
        {
            ++old;
        }
        const bool stays = old < previous.size() && previous[old].key == pair.key && !previous[old].dead;
        pair.reported = stays && previous[old].reported;
        // Made now, before any callback can change the bodies, unless nobody would hear it (a resting pair's
        // stay, most often).
        if (s.listener != nullptr && heard(pair))
        {
            s.events.push_back(touchingEvent(pair));
            enterIndex.push_back(i);
        }
    }
    const size_t touchingEvents = s.events.size();
    size_t current = 0;
    for (const detail::Pair& pair : previous)
    {
        while (current < s.pairs.size() && s.pairs[current].key < pair.key)
        {
            ++current;
        }
        const bool stillTouching = current < s.pairs.size() && s.pairs[current].key == pair.key;
        if (!pair.dead && pair.reported && !stillTouching)
        {
            s.events.push_back(detail::MakeEvent(pair, ContactPhase::Exit, {}));
        }
    }

    // Deliver, touching pairs in order, then exits. A callback may destroy bodies: their touching pairs are
    // marked dead (and sent their Exit) at once, so later Enter/Stay events of those pairs are skipped here.
    if (s.listener != nullptr)
    {
        ++s.dispatchDepth;
        s.listener->OnSimulated();
        size_t made = 0;
        for (size_t i = 0; i < s.pairs.size(); ++i)
        {
            detail::Pair& pair = s.pairs[i];
            const bool isMade = made < touchingEvents && enterIndex[made] == i;
            made += isMade ? 1 : 0;
            if (pair.dead)
            {
                continue;
            }
            // Copy: the listener may create bodies, which must not invalidate what it is reading.
            std::optional<ContactEvent> event;
            if (isMade)
            {
                event = s.events[made - 1];
            }
            else if (heard(pair))
            {
                event = touchingEvent(pair);
            }
            pair.reported = true;
            if (event.has_value())
            {
                s.listener->OnContact(*event);
            }
        }
        for (size_t i = touchingEvents; i < s.events.size(); ++i)
        {
            const ContactEvent event = s.events[i];
            s.listener->OnContact(event);
        }
        --s.dispatchDepth;
    }
    else
    {
        for (detail::Pair& pair : s.pairs)
        {
            pair.reported = true;
        }
    }

    s.stepping = false;
    s.Flush();
}

} // namespace sf::physics
