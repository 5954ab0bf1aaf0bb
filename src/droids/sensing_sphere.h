#pragma once
// SensingSphere: the sphere within which a droid notices the player, or wakes. It is no physics volume: its owner
// tests the player's collider against it each frame, which costs a few multiplications where a large trigger would
// make the physics world pair it with everything it overlaps. Main thread only.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace Boltforge::IronMites
{

/// A sphere in the frame of its object, tested against the player.
class SensingSphere final : public sf::core::Script
{
    SF_CLASS(SensingSphere, sf::core::Script)

  public:
    sf::core::Vec3 center{0.0f}; ///< In the object's own frame.
    float radius = 1.0f;         ///< Metres, unscaled.

    /// The centre in world space.
    sf::core::Vec3 WorldCenter() const;
    /// True when the sphere touches the world box of `player`'s collider (its position when it has none).
    bool Contains(const sf::core::GameObject& player) const;
};

/// The player: the object held while it stays active, otherwise the active object tagged "Player" now (the player's
/// machine changes form, and each form is its own object), which is then held. Null while there is none.
sf::core::GameObject* ActivePlayer(const sf::core::Script& finder, sf::core::Ref<sf::core::GameObject>& held);

} // namespace Boltforge::IronMites
