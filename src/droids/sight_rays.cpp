/*
 * Answers whether a droid sees the player by sharing one ray batch per engine and frame. Join and
 * Leave keep the list of sights; the first MeetsPlayerFirst of a frame makes CastBatch fill each
 * listed sight's memo. Later calls read their memo if ray, player and physics world still match,
 * and otherwise cast their own ray.
 */
#include "droids/sight_rays.h"

#include "droids/ai_sight.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

#include <algorithm>
#include <vector>

namespace Boltforge::IronMites
{

namespace
{

// Every switched-on sight of every engine, in the order they were switched on.
std::vector<sf::core::Ref<AISight>>& Sights()
{
    static std::vector<sf::core::Ref<AISight>> sights;
    return sights;
}

bool Clear(const std::optional<sf::physics::ColliderHit>& hit, const sf::core::GameObject& player)
{
    // Comparing transforms accepts any collider on the player's own object. A ray that hits
    // nothing counts as not clear.
    return hit && &hit->collider->GetTransform() == &player.GetTransform();
}

bool SameRay(const sf::physics::ColliderRay& a, const sf::physics::ColliderRay& b)
{
    // Equality is exact, so the slightest move of either end rejects the memo.
    return a.origin == b.origin && a.direction == b.direction && a.maxDistance == b.maxDistance &&
           a.query.layerMask == b.query.layerMask && a.query.triggers == b.query.triggers &&
           a.query.ignore == b.query.ignore;
}

} // namespace

// Casts the lines of the engine's sights that have none from this frame yet, in one batch.
void SightRays::CastBatch(sf::core::Engine& engine, const sf::physics::PhysicsSystem& physics)
{
    const int64_t frame = engine.GetTime().frameCount;
    const uint64_t changes = physics.GetWorld().GetQueryChanges();
    std::vector<AISight*> casting;
    std::vector<sf::physics::ColliderRay> rays;
    std::erase_if(Sights(), [](const sf::core::Ref<AISight>& sight) { return !sight; });
    // LookAtPlayer must not join or leave a sight, as changing the vector would break this loop.
    for (const sf::core::Ref<AISight>& ref : Sights())
    {
        AISight& sight = *ref;
        SightLineMemo& memo = sight.m_line;
        // Sights already stamped are skipped, so a sight joining after the frame's batch triggers
        // a second one for the newcomers only.
        if (&sight.GetEngine() != &engine || memo.frame == frame)
        {
            continue;
        }
        memo = SightLineMemo{};
        // Stamped even when there turns out to be no line to cast, or that sight would start
        // another batch each time it asked this frame.
        memo.frame = frame;
        memo.changes = changes;
        if (const AISight::Look look = sight.LookAtPlayer(); look.ray)
        {
            memo.cast = true;
            memo.ray = *look.ray;
            memo.player = look.player;
            casting.push_back(&sight);
            rays.push_back(*look.ray);
        }
    }
    std::vector<std::optional<sf::physics::ColliderHit>> hits;
    physics.RaycastBatch(rays, hits);
    for (size_t i = 0; i < casting.size(); ++i)
    {
        SightLineMemo& memo = casting[i]->m_line;
        // Hits pair with sights by index, so `casting` and `rays` must grow together.
        memo.clear = Clear(hits[i], *memo.player);
    }
}

void SightRays::Join(AISight& sight)
{
    // Removing it first keeps a sight that joins twice from being listed, and cast, twice.
    Leave(sight);
    Sights().emplace_back(&sight);
}

void SightRays::Leave(AISight& sight)
{
    std::erase_if(Sights(), [&](const sf::core::Ref<AISight>& held) { return held.Get() == &sight || !held; });
}

bool SightRays::MeetsPlayerFirst(AISight& sight, const sf::physics::PhysicsSystem& physics,
                                 const sf::physics::ColliderRay& ray, const sf::core::GameObject& player)
{
    sf::core::Engine& engine = sight.GetEngine();
    if (sight.m_line.frame != engine.GetTime().frameCount)
    {
        CastBatch(engine, physics);
    }
    const SightLineMemo& memo = sight.m_line;
    if (memo.cast && memo.changes == physics.GetWorld().GetQueryChanges() && memo.player == &player &&
        SameRay(memo.ray, ray))
    {
        return memo.clear;
    }
    return Clear(physics.Raycast(ray.origin, ray.direction, ray.maxDistance, ray.query), player);
}

} // namespace Boltforge::IronMites
