#pragma once
// The automation command `damage PATH AMOUNT [TYPE]`: a damage record from the player, at the object's position,
// handed to the health on the object at PATH, so that tests reach the damage rules. Main thread only.

#include "droids/damage.h"

#include <optional>
#include <string>
#include <string_view>

namespace sf::core
{
class GameObject;
}

namespace sf::app
{

/// "None", "Melee", "Bullet", "Laser", "Explosion" (any case) or their numbers 0 to 4; nullopt otherwise.
std::optional<Boltforge::IronMites::DamageType> ParseDamageType(std::string_view word);

/// What a delivered record left behind.
struct DamageOutcome
{
    std::string error; ///< Empty when the record was delivered.
    bool dead = false; ///< The health's `Dead` afterwards.
};

/// Hands a record of `amount` (finite, 0 to 1000000) and `type` to the health on `target`.
DamageOutcome DeliverDamage(core::GameObject& target, double amount, Boltforge::IronMites::DamageType type);

} // namespace sf::app
