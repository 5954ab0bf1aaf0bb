#pragma once
// PlayerHitPoints: shows the player's hit points on the level's health bar. Beside a PlayerHealth it follows the
// player's current form and writes that form's DamageManager hit points into currentHealth, scaled so that full
// hit points read 100 (a full bar); at none the PlayerHealth plays its death effect where the form is. Main thread
// only.

#include "engine/core/script.h"

namespace sf::weapons
{

/// The current form's hit points as the player's health.
class PlayerHitPoints final : public core::Script
{
    SF_CLASS(PlayerHitPoints, core::Script)

  protected:
    void Update() override;
};

} // namespace sf::weapons
