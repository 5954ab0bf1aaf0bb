#pragma once
// A headless engine with physics and animation, and droids assembled from the real scripts: a body with a health
// and an animator whose "active" bool switches it between "Inactive" and "Active" at once, and an "AI" child.
// Fixed frames of 1/64 s so that game-time sums are exact.

#include "droids/ai.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#include <functional>

namespace Boltforge::IronMites::test
{

inline constexpr float kFrame = 1.0f / 64.0f;

struct DroidWorld
{
    DroidWorld();

    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f)); }

    /// A body with the animator, a box collider and an "AI" child with the controller, given its other parts by `fit`
    /// before it wakes (as a scene builds it); switched on when `ready`.
    sf::core::GameObject& Droid(const char* name, bool ready,
                                const std::function<void(sf::core::GameObject&)>& fit = {});
    /// An object tagged "Player" with a box collider and a kinematic rigid body.
    sf::core::GameObject& Player(const sf::core::Vec3& position);
    /// A static floor whose top is y = 0.
    sf::core::GameObject& Floor();

    sf::core::Engine engine;
};

} // namespace Boltforge::IronMites::test
