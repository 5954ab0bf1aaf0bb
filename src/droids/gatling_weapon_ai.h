#pragma once
// GatlingWeaponAI: a volley of hitscan rays, one per barrel, with muzzle fire, smoke, shells, a flash light and a
// pooled hit effect where each ray lands. A ray that hits a health sends it a Bullet damage record. Main thread only.

#include "droids/small_object_pool.h"
#include "droids/weapon_ai.h"
#include "engine/core/prefab.h"

#include <vector>

namespace sf::render
{
class Light;
class ParticleSystem;
} // namespace sf::render

namespace Boltforge::IronMites
{

/// One barrel of a gatling gun.
struct GunBarrel
{
    sf::core::Ref<sf::core::GameObject> barrel; ///< Muzzle point and direction.
    float offset = 0.0f;                        ///< Not used.
    sf::core::Ref<sf::render::ParticleSystem> muzzle;
    sf::core::Ref<sf::render::ParticleSystem> smoke;

    /// Collects every particle system of the muzzle's object and below it, inactive ones included.
    void Prepare();
    /// Shows the shot's effects.
    void ShowShot();
    /// Stops the smoke from looping, so it dies out.
    void StopSmoke();

  private:
    std::vector<sf::core::Ref<sf::render::ParticleSystem>> shellsSubParticles;
};

/// Hitscan barrels fired together.
class GatlingWeaponAI final : public WeaponAI
{
    SF_CLASS(GatlingWeaponAI, WeaponAI)

  public:
    float damagePerShot = 1.0f;
    float offset = 0.01f; ///< Spread: length of the random deviation added to a barrel's forward axis.
    sf::core::Ref<sf::core::Prefab> hitParticles;
    sf::core::Ref<sf::render::Light> fireLight;
    std::vector<GunBarrel> barrels;

  protected:
    void OnCreated() override;
    sf::core::Sequence FireSequence() override;

  private:
    void FireBarrel(GunBarrel& barrel);

    SmallObjectPool hits;
};

} // namespace Boltforge::IronMites
