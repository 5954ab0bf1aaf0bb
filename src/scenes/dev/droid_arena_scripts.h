#pragma once
// Scripts of the droid arena's content: the blast of a rocket's explosion, and the player substitute's gun. Main
// thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::scenes::dev
{

/// Hurts every health within `radius` once, when the blast starts, with Explosion damage pointing away from it.
class BlastDamage final : public core::Script
{
    SF_CLASS(BlastDamage, core::Script)

  public:
    float damage = 20.0f;
    float radius = 2.5f;

  protected:
    void Start() override;
};

/// While "Fire2" is held (the right mouse button, the pad's left shoulder), turns `muzzle` towards the nearest
/// switched-on droid within `reach` (at its damageable part, where it has one) and fires the weapon on this object.
/// With no droid in reach it does not fire.
class SubstituteGun final : public core::Script
{
    SF_CLASS(SubstituteGun, core::Script)

  public:
    core::Ref<core::GameObject> muzzle; ///< The weapon's muzzle, turned towards the target.
    float reach = 30.0f;                ///< Metres.

  protected:
    void Update() override;
};

} // namespace sf::scenes::dev
