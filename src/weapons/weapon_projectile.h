#pragma once
// WeaponProjectile: a launcher's projectile. It flies along its forward axis; on touching an object whose tag is
// neither "Particle" nor its own it damages that object's DamageManager and explodes, an explosive one also damaging
// every DamageManager and BlastTarget within its radius. It goes after its lifetime if it touches nothing. Main thread
// only.

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>

namespace sf::weapons
{

/// A launcher projectile that damages on contact.
class WeaponProjectile final : public core::Script
{
    SF_CLASS(WeaponProjectile, core::Script)

  public:
    int32_t Damage = 20;               ///< Hit points taken from what it touches.
    float Speed = 80.0f;               ///< Flight speed, units per second.
    float LifeTime = 3.0f;             ///< Seconds before an unspent projectile goes.
    bool Explosive = false;            ///< Also damages everything within ExplosionRadius.
    float ExplosionRadius = 6.0f;      ///< Reach of an explosive projectile.
    core::Ref<core::Prefab> Explosion; ///< Effect shown where it explodes; may be unset.

  protected:
    void Start() override;
    void OnCollisionEnter(const physics::Collision& collision) override;

  private:
    void Explode(core::GameObject* hit);

    bool m_spent = false;
};

} // namespace sf::weapons
