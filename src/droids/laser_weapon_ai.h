#pragma once
// LaserWeaponAI fires its rays together and stays busy until they have ended and the cooldown has passed.
// LaserRayFX is one ray: a timed line from its origin to whatever it touches, coloured and sized over its run, with
// a tip effect, a light and a hit effect, burning the health it rests on every `damageInterval`. Main thread only.

#include "droids/curves.h"
#include "droids/scripted_animation.h"
#include "droids/weapon_ai.h"
#include "engine/core/prefab.h"

#include <vector>

namespace sf::render
{
class Light;
class LineRenderer;
class ParticleSystem;
} // namespace sf::render

namespace Boltforge::IronMites
{

class IHealth;

/// One laser ray.
class LaserRayFX final : public ScriptedAnimation
{
    SF_CLASS(LaserRayFX, ScriptedAnimation)

  public:
    Gradient startColor;
    Gradient endColor;
    Curve lengthAnimation; ///< Width factor over the run.
    sf::core::Ref<sf::render::ParticleSystem> laserTipParticle;
    sf::core::Ref<sf::render::Light> laserMainLight;
    float length = 10.0f; ///< Not used.
    float width = 0.35f;
    float damage = 0.0f;
    float damageInterval = 0.0f;
    sf::core::Ref<sf::core::Prefab> hitTemplate;

  protected:
    void OnSwitchedOn() override;
    void OnSwitchedOff() override;
    void UpdateAnimation(float runTime) override;

  private:
    void UpdateRay();
    void ApplyDamage(sf::core::GameObject& hitObject);

    float nextDamageTime = 0.0f;
    sf::core::Ref<sf::render::LineRenderer> ren;
    sf::core::Ref<sf::core::GameObject> hitEffect;
};

/// Rays fired together.
class LaserWeaponAI final : public WeaponAI
{
    SF_CLASS(LaserWeaponAI, WeaponAI)

  public:
    std::vector<sf::core::Ref<sf::core::GameObject>> laserTransforms; ///< Ray origins.
    sf::core::Ref<sf::core::Prefab> laserTemplate;

  protected:
    void OnCreated() override;
    sf::core::Sequence FireSequence() override;

  private:
    std::vector<sf::core::Ref<sf::core::GameObject>> laserRays;
};

} // namespace Boltforge::IronMites
