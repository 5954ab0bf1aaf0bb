/*
 * Constructors that fill a damage record from as much as the caller knows; what is not passed
 * keeps the defaults from the class, so a record built without a hit has its point at the origin.
 */
#include "droids/damage.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"

namespace Boltforge::IronMites
{

DamageInfo::DamageInfo(float damageAmount) : amount(damageAmount) {}

DamageInfo::DamageInfo(DamageType damageType, float damageAmount) : type(damageType), amount(damageAmount) {}

DamageInfo::DamageInfo(DamageType damageType, float damageAmount, const Vec3& fromDirection)
    : type(damageType), amount(damageAmount), direction(fromDirection)
{
}

DamageInfo::DamageInfo(DamageType damageType, float damageAmount, const Vec3& fromDirection,
                       const sf::physics::ColliderHit& hit)
    : type(damageType), amount(damageAmount), point(hit.point), normal(hit.normal), direction(fromDirection)
{
}

DamageInfo::DamageInfo(DamageType damageType, float damageAmount, const Vec3& fromDirection,
                       const sf::physics::ColliderHit& hit, sf::core::GameObject* attacker)
    : DamageInfo(damageType, damageAmount, fromDirection, hit)
{
    // Set in the body because a delegating constructor cannot initialise members as well.
    instigator = attacker;
}

} // namespace Boltforge::IronMites
