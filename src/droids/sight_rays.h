#pragma once
// The droids' lines of sight, cast together: the first sight that looks in a frame casts the line of every
// switched-on sight of its engine in one ray batch. A sight that looks later in the frame takes its answer from
// that batch while its line and the physics world are still what they were, and casts a ray of its own otherwise,
// so every answer is the one its own ray would give at the moment it looks. Main thread only.

#include "engine/physics/physics_system.h"

#include <cstdint>

namespace sf::core
{
class Engine;
class GameObject;
} // namespace sf::core

namespace Boltforge::IronMites
{

class AISight;

/// A sight's line to the player as the last batch cast it.
struct SightLineMemo
{
    int64_t frame = -1;   ///< The frame of the batch; none yet at -1.
    uint64_t changes = 0; ///< The physics world's query changes when it was cast.
    bool cast = false;    ///< False when the sight had no line to cast then.
    sf::physics::ColliderRay ray;
    const sf::core::GameObject* player = nullptr;
    bool clear = false; ///< The ray met the player first.
};

struct SightRays
{
    /// A switched-on sight takes part in the batches of its engine from now on.
    static void Join(AISight& sight);
    static void Leave(AISight& sight);
    /// Whether `ray` meets `player` (one of its colliders) before anything else, as one ray of its own would answer.
    static bool MeetsPlayerFirst(AISight& sight, const sf::physics::PhysicsSystem& physics,
                                 const sf::physics::ColliderRay& ray, const sf::core::GameObject& player);

  private:
    static void CastBatch(sf::core::Engine& engine, const sf::physics::PhysicsSystem& physics);
};

} // namespace Boltforge::IronMites
