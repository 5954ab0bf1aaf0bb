#pragma once
// Health: the hit points of a droid (or of anything the droids hurt). It subtracts damage, plays the hit reaction on
// the animator ("damageDirX", "damageDirY", trigger "damage"), flashes "_DamageColor", regenerates after three quiet
// seconds and declares death once. DroidHealth adds the droid's rules: no damage unless the controller is ready, a
// hit that does not kill makes the droid attack, and death leaves debris. ComponentHealth is a separately damageable
// part that passes its damage up to the droid's health. Main thread only.

#include "droids/damage.h"
#include "droids/material_copy.h"
#include "engine/core/prefab.h"
#include "engine/core/script.h"

namespace sf::anim
{
class Animator;
}

namespace Boltforge::IronMites
{

class AI;

/// Hit points with hit reaction, damage flash, regeneration and death.
class Health : public sf::core::Script, public IHealth
{
    SF_CLASS(Health, sf::core::Script)

  public:
    float maxHealth = 100.0f;
    float health = 100.0f;
    float regenerateSpeed = 0.0f; ///< Points per regeneration step; 0 or less: no regeneration.
    bool invincible = false;
    bool dead = false;
    bool useMaterial = false;

    bool Dead() const override { return dead; }
    void Dead(bool value) override { dead = value; }
    void OnDamage(const DamageInfo& damage) override;
    /// Damage passed up by a part: applied without the checks of OnDamage.
    virtual void OnComponentDamage(const DamageInfo& damage);
    bool IsComponentBased() const { return componentBased; }

  protected:
    virtual void OnDeath() {}
    virtual void OnComponentEnabled() {}
    void Awake() override;
    void OnEnable() override;

  private:
    void ApplyDamage(const DamageInfo& damage);
    sf::core::Sequence Regenerate();

    bool componentBased = false;
    float lastDamageTime = 0.0f;
    sf::anim::Animator* animator = nullptr;
    Boltforge::Utils::MaterialCopy material;
    float damageUpdateSpeed = 10.0f;
    sf::core::SequenceHandle materialDamageSequence;
};

/// A droid's health: hurt only while ready, a hit makes it attack, death leaves its debris.
class DroidHealth final : public Health
{
    SF_CLASS(DroidHealth, Health)

  public:
    sf::core::Ref<sf::core::Prefab> debris; ///< Carries a DroidDestroyer.

    void OnDamage(const DamageInfo& damage) override;

  protected:
    void OnDeath() override;

  private:
    AI* Controller();

    sf::core::Ref<AI> _ai;
};

/// A separately damageable part below a droid's root.
class ComponentHealth final : public sf::core::Script, public IHealth
{
    SF_CLASS(ComponentHealth, sf::core::Script)

  public:
    float maxHealth = 100.0f; ///< Not used.
    float health = 100.0f;
    bool useMaterial = false;

    bool Dead() const override { return health <= 0.0f; }
    /// True empties the part; false restores it to 100.
    void Dead(bool value) override { health = value ? 0.0f : 100.0f; }
    void OnDamage(const DamageInfo& damage) override;

  protected:
    virtual void OnDeath();
    void Awake() override;

  private:
    Boltforge::Utils::MaterialCopy material;
    float damageUpdateSpeed = 10.0f;
    sf::core::SequenceHandle materialDamageSequence;
};

/// The health interface on `object` itself (a droid's, a part's, or anything else that can be hurt).
IHealth* HealthOn(sf::core::GameObject& object);
/// The health interface on `object` or below it.
IHealth* HealthBelow(sf::core::GameObject& object);

} // namespace Boltforge::IronMites
