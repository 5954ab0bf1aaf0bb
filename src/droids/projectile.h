#pragma once
// Pooled droid projectiles. Switched on by a launcher, a Projectile flies straight, tests for contact once it has
// flown a unit, explodes (spawning its explosion template where it hit), lets its trail die out and switches itself
// off for the pool. ProjectileTargetable accelerates and curves towards the player. The projectile deals no damage
// itself: the explosion template does. Main thread only.

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>
#include <vector>

namespace sf::physics
{
class Collider;
}
namespace sf::render
{
class MeshRenderer;
class ParticleSystem;
} // namespace sf::render

namespace Boltforge::IronMites
{

/// A projectile that flies straight.
class Projectile : public sf::core::Script
{
    SF_CLASS(Projectile, sf::core::Script)

  public:
    float speed = 10.0f;
    float lifeTime = 0.5f;
    float dist = 10000.0f;
    float damageAmount = 5.0f; ///< Not used: the explosion template carries the damage.
    float forceAmount = 5.0f;  ///< Not used.
    float radius = 1.0f;       ///< Contact radius, and the length of the impact ray.
    uint32_t ignoreLayers = 0; ///< Layer mask the projectile passes through.
    sf::core::Ref<sf::core::Prefab> explosionTemplate;
    sf::core::Ref<sf::core::GameObject> particleEffect; ///< The trail.

    bool HasCollided() const { return collided; }

  protected:
    void OnEnable() override;
    void Update() override;
    virtual void Move();

    float spawnTime = 0.0f;
    sf::core::Transform* tr = nullptr;
    sf::core::Ref<sf::render::MeshRenderer> rn;
    float lifeDistance = 0.0f;

  private:
    void TestContact();
    sf::core::Sequence Explode();

    bool collided = false;
    sf::core::Ref<sf::physics::Collider> hit;
    std::vector<sf::core::Ref<sf::render::ParticleSystem>> particles;
};

/// A projectile that homes on the player, weaving by `noise`.
class ProjectileTargetable final : public Projectile
{
    SF_CLASS(ProjectileTargetable, Projectile)

  public:
    float acceleration = 1.0f;
    float seekPrecision = 1.3f;
    float noise = 0.0f;
    float effectRadius = 5.0f; ///< Not used.
    float effectDamage = 5.0f; ///< Not used.
    float effectForce = 5.0f;  ///< Not used.

    float CurrentSpeed() const { return currentSpeed; }

  protected:
    void OnEnable() override;
    void Move() override;

  private:
    sf::core::Vec3 dir{0.0f, 0.0f, 1.0f};
    sf::core::Ref<sf::core::GameObject> targetObject;
    sf::core::Ref<sf::physics::Collider> targetCollider;
    float currentSpeed = 0.0f;
};

} // namespace Boltforge::IronMites
