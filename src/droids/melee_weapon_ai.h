#pragma once
// MeleeWeaponAI: hurts the health within reach (`rangeMax`) every `damageInterval`, independently of the cooldown
// that paces its swing animation. Main thread only.

#include "droids/weapon_ai.h"

namespace Boltforge::IronMites
{

class IHealth;

/// A weapon that strikes what is within reach.
class MeleeWeaponAI final : public WeaponAI
{
    SF_CLASS(MeleeWeaponAI, WeaponAI)

  public:
    float damage = 0.0f;
    float damageInterval = 0.0f;

    bool IsInRange(sf::core::Transform& target) override;
    void Fire() override;

  protected:
    void OnCreated() override { lastDamage = -damageInterval; }

  private:
    sf::core::Ref<sf::core::Component> health; // the target's IHealth
    sf::core::Ref<sf::core::GameObject> target;
    float lastDamage = 0.0f;
};

} // namespace Boltforge::IronMites
