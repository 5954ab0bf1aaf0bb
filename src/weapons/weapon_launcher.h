#pragma once
// WeaponLauncher: a held-fire launcher. Shoot fires one volley when the fire interval has passed and ammunition is
// left: a muzzle effect and projectiles from the launcher (or its next outlet), each with a small random spread;
// the player's controller on "controls" hears of the muzzle effect and of every projectile. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sf::weapons
{

/// One of the player's (or a shooter's) launchers.
class WeaponLauncher final : public core::Script
{
    SF_CLASS(WeaponLauncher, core::Script)

  public:
    core::Ref<core::Prefab> Missile;                  ///< The projectile, carrying a WeaponProjectile.
    core::Ref<core::Prefab> Muzzle;                   ///< Muzzle effect shown at each volley; may be unset.
    std::vector<core::Ref<core::GameObject>> Outlets; ///< Points fired from in turn; the launcher itself when empty.
    float FireRate = 0.2f;                            ///< Seconds of game time between two volleys.
    float Spread = 2.0f;                              ///< Largest random turn of a projectile, degrees.
    int32_t NumBullet = 1;                            ///< Projectiles per volley.
    int32_t Ammo = 30;                                ///< Ammunition left, one unit per volley.
    int32_t AmmoMax = 30;                             ///< Ammunition when full, shown on the HUD.
    bool InfinityAmmo = false;                        ///< Never runs out.
    float ReloadTime = 0.0f;                          ///< Seconds to refill an empty launcher; 0 never refills.
    audio::ClipHandle SoundGun;                       ///< Sound of each volley.

    /// Fires one volley if the fire interval has passed and ammunition is left.
    void Shoot();
    /// True from the volley that emptied it until its refill.
    bool IsReloading() const { return m_reloadDone.has_value(); }

  protected:
    void Update() override;

  private:
    core::Transform& NextOutlet();
    void Notify();

    std::optional<float> m_lastVolley;
    std::optional<float> m_reloadDone;
    size_t m_nextOutlet = 0;
};

} // namespace sf::weapons
