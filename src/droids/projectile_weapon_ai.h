#pragma once
// ProjectileWeaponAI: a rocket launcher. Each shot flashes the muzzle at the next launch point, waits
// `projectileDelay`, and launches a pooled projectile from there along the weapon's aim. Main thread only.

#include "droids/small_object_pool.h"
#include "droids/weapon_ai.h"
#include "engine/core/prefab.h"

#include <vector>

namespace Boltforge::IronMites
{

/// Launches pooled projectiles from its launch points in turn.
class ProjectileWeaponAI final : public WeaponAI
{
    SF_CLASS(ProjectileWeaponAI, WeaponAI)

  public:
    sf::core::Ref<sf::core::Prefab> projectileTemplate;
    std::vector<sf::core::Ref<sf::core::GameObject>> spawnPositions; ///< Launch points, used in turn.
    sf::core::Ref<sf::core::GameObject> muzzle;                      ///< Launch flash.
    float projectileDelay = 0.3f;

    bool CanFire() const override;

  protected:
    void OnCreated() override;
    sf::core::Sequence FireSequence() override;

  private:
    /// The launch point at `_next`; the weapon's muzzle when there are none.
    sf::core::Transform& LaunchPoint() const;

    SmallObjectPool projectiles;
    int _next = 0;
};

} // namespace Boltforge::IronMites
