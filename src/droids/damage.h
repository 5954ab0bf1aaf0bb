#pragma once
// The droids' damage contract: a damage record, its kind, and the health interface through which every weapon
// hurts something. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <cstdint>

namespace sf::core
{
class GameObject;
}
namespace sf::physics
{
struct ColliderHit;
}

namespace Boltforge::IronMites
{

using sf::core::Vec3;

/// What kind of harm a damage record carries.
enum class DamageType : int32_t
{
    None = 0,
    Melee = 1,
    Bullet = 2,
    Laser = 3,
    Explosion = 4,
};

/// One hit: how much, what kind, where and from where, and who caused it.
struct DamageInfo
{
    DamageType type = DamageType::None;
    float amount = 0.0f; ///< Health points to remove; 0 or less is ignored by every health.
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 0.0f, 1.0f};
    Vec3 direction{0.0f, -1.0f, 0.0f}; ///< Travel of the damage, from the attacker towards the target.
    sf::core::Ref<sf::core::GameObject> instigator;

    explicit DamageInfo(float amount);
    DamageInfo(DamageType type, float amount);
    DamageInfo(DamageType type, float amount, const Vec3& fromDirection);
    DamageInfo(DamageType type, float amount, const Vec3& fromDirection, const sf::physics::ColliderHit& hit);
    DamageInfo(DamageType type, float amount, const Vec3& fromDirection, const sf::physics::ColliderHit& hit,
               sf::core::GameObject* attacker);
};

/// Anything that can be hurt.
class IHealth
{
  public:
    virtual ~IHealth() = default;
    virtual bool Dead() const = 0;
    virtual void Dead(bool dead) = 0;
    virtual void OnDamage(const DamageInfo& damage) = 0;
};

} // namespace Boltforge::IronMites
