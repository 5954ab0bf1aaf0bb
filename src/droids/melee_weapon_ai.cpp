/*
 * Strikes the target that the last range check found. IsInRange must run before Fire, as it stores
 * the health and target that Fire hurts, and clears them when the candidate is out of reach.
 */
#include "droids/melee_weapon_ai.h"

#include "droids/damage.h"
#include "droids/health.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{

SF_DEFINE_CLASS(MeleeWeaponAI)

void MeleeWeaponAI::Describe(Builder& c)
{
    c.Field("damage", &MeleeWeaponAI::damage);
    c.Field("damageInterval", &MeleeWeaponAI::damageInterval);
}

bool MeleeWeaponAI::IsInRange(sf::core::Transform& candidate)
{
    if (glm::distance(Muzzle().GetPosition(), candidate.GetPosition()) > rangeMax())
    {
        health = nullptr;
        target = nullptr;
        // Leaving reach cancels the remaining wait: the sum in Fire becomes 0, so the next blow
        // can land at once.
        lastDamage = -damageInterval;
        return false;
    }
    // Stored as a component reference and cast back in Fire. A candidate without health may be
    // within reach and still gives false.
    health = dynamic_cast<sf::core::Component*>(HealthBelow(candidate.GetGameObject()));
    target = &candidate.GetGameObject();
    return static_cast<bool>(health);
}

void MeleeWeaponAI::Fire()
{
    WeaponAI::Fire();
    auto* hurt = dynamic_cast<IHealth*>(health.Get());
    if (hurt == nullptr || !target || Time().time <= lastDamage + damageInterval)
    {
        return;
    }
    // The blow travels from the weapon towards the target, so the hit reaction turns the right way.
    sf::core::Vec3 direction = target->GetTransform().GetPosition() - Muzzle().GetPosition();
    direction = glm::dot(direction, direction) > 0.0f ? glm::normalize(direction) : GetTransform().Forward();
    hurt->OnDamage(DamageInfo(DamageType::Melee, damage, direction));
    lastDamage = Time().time;
}

} // namespace Boltforge::IronMites
