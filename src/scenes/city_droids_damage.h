#pragma once
// Where the droids' damage records meet the player's hit points. PlayerDroidDamage sits on each of the player's forms
// and hands what droid weapons do to the form's DamageManager, so that the player's destruction fails the level as
// any other. DroidWeaponTarget sits on a droid's body and on each of its damageable parts: the player's rockets and
// launcher projectiles that touch it, and the blasts of those bursting near it, become damage records for the health
// there, and a droid destroyed counts one of the level's hits, once. Main thread only.

#include "droids/damage.h"
#include "engine/core/script.h"
#include "weapons/blast_target.h"

namespace sf::scenes
{

/// A droid's hit on the player's form, in the form's hit points.
class PlayerDroidDamage final : public core::Script, public Boltforge::IronMites::IHealth
{
    SF_CLASS(PlayerDroidDamage, core::Script)

  public:
    /// True once the form's DamageManager has destroyed it (false while it has none).
    bool Dead() const override;
    /// True takes the form's remaining hit points; false changes nothing (enabling the form restores them).
    void Dead(bool dead) override;
    /// Takes the amount from the form's hit points, carrying fractions over to the next hit.
    void OnDamage(const Boltforge::IronMites::DamageInfo& damage) override;

  private:
    float m_fraction = 0.0f; // of a hit point, not yet taken
};

/// The player's weapons on a droid.
class DroidWeaponTarget final : public core::Script, public weapons::BlastTarget
{
    SF_CLASS(DroidWeaponTarget, core::Script)

  public:
    /// Damage of one player rocket: it wrecks an ordinary droid, as it wrecks an enemy car.
    static constexpr float kRocketDamage = 100.0f;

    /// An explosive projectile burst nearby: explosion damage for the health here, which a part keeps to itself.
    void OnBlast(int damage, const core::Vec3& centre) override;

  protected:
    void OnCollisionEnter(const physics::Collision& collision) override;
    void OnDisable() override;

  private:
    bool m_counted = false;
};

} // namespace sf::scenes
