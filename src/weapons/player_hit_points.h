#pragma once
// PlayerHitPoints: shows the player's hit points on the level's health bar. Beside a PlayerHealth it follows the
// player's current form and writes that form's DamageManager hit points into currentHealth, scaled so that full
// hit points read 100 (a full bar); at none the PlayerHealth plays its death effect where the form is. The hit
// points go with the player from form to form: the form changed to (whose hit points its enabling has just set to
// full) takes over those of the form left. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>

namespace sf::weapons
{

/// The current form's hit points as the player's health.
class PlayerHitPoints final : public core::Script
{
    SF_CLASS(PlayerHitPoints, core::Script)

  protected:
    void Update() override;

  private:
    core::Ref<core::GameObject> m_form;
    int32_t m_hitPoints = 0;
};

} // namespace sf::weapons
