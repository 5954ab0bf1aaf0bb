#pragma once
// DamageManager: the hit points of anything a launcher projectile can destroy. Enabling the object sets the hit
// points by its tag ("Player" 2000, "tank" 300, anything else 100) and arms it; the hit that takes them to 0 destroys
// it once: the player fails the level, anything else is wrecked (and counted if an "Enemy") by the wreck holder on
// the "controls" object. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/script.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sf::weapons
{

/// Hit points a DamageManager starts with on an object of this tag.
int32_t HitPointsForTag(std::string_view tag);

/// Hit points and destruction of one object.
class DamageManager final : public core::Script
{
    SF_CLASS(DamageManager, core::Script)

  public:
    std::vector<audio::ClipHandle> HitSound; ///< One is played at random, at the object, on each hit.
    int32_t HP = 0;                          ///< Hit points; set whenever the object is enabled.

    /// Takes `damage` hit points; the hit that reaches 0 destroys the object once.
    void ApplyDamage(int damage);
    /// True until the object has been destroyed.
    bool IsArmed() const { return checkonetime; }

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void Destroyed();

    bool checkonetime = false;
};

} // namespace sf::weapons
