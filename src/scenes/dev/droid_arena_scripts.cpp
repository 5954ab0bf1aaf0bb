/*
 * Deals blast damage around a point and aims the player substitute's gun. The blast does its work
 * once in Start, passing damage to the health found for each overlapped collider. The gun runs
 * every frame: while the fire action is held it picks the nearest aim point, turns the muzzle and
 * then fires.
 */
#include "scenes/dev/droid_arena_scripts.h"

#include "droids/damage.h"
#include "droids/health.h"
#include "droids/sight.h"
#include "droids/weapon_ai.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace sf::scenes::dev
{

SF_DEFINE_CLASS(BlastDamage)

void BlastDamage::Describe(Builder& c)
{
    c.Field("damage", &BlastDamage::damage);
    c.Field("radius", &BlastDamage::radius);
}

void BlastDamage::Start()
{
    const physics::PhysicsSystem* physics = physics::GetPhysics(GetEngine());
    if (physics == nullptr)
    {
        return;
    }
    namespace droids = Boltforge::IronMites;
    const core::Vec3 centre = GetTransform().GetPosition();
    // Several colliders may lead to the same health, so those already hit are remembered. Three
    // colliders sharing one health cost it 20 at the default damage, not 60.
    std::vector<droids::IHealth*> hurt;
    for (physics::Collider* collider :
         physics->OverlapSphere(centre, radius, {.triggers = physics::TriggerQuery::Ignore}))
    {
        droids::IHealth* health = droids::HealthOn(collider->GetGameObject());
        if (health == nullptr || std::find(hurt.begin(), hurt.end(), health) != hurt.end())
        {
            continue;
        }
        hurt.push_back(health);
        core::Vec3 away = collider->GetTransform().GetPosition() - centre;
        // A collider exactly at the centre has no direction, and normalizing a zero vector would
        // give NaN, so it is pushed straight up. Distance affects only the direction; the damage
        // is the same throughout the radius.
        away = glm::dot(away, away) > 0.0f ? glm::normalize(away) : core::Vec3(0.0f, 1.0f, 0.0f);
        health->OnDamage(droids::DamageInfo(droids::DamageType::Explosion, damage, away));
    }
}

SF_DEFINE_CLASS(SubstituteGun)

void SubstituteGun::Describe(Builder& c)
{
    c.Field("muzzle", &SubstituteGun::muzzle);
    c.Field("reach", &SubstituteGun::reach);
}

namespace
{

// Where a shot hurts a droid: its first damageable part, or its body.
std::optional<core::Vec3> AimPoint(core::GameObject& droid)
{
    // Once a damageable part is found it replaces the body for good: if that part has no collider,
    // there is no aim point.
    core::GameObject* target = &droid;
    if (auto* part = droid.GetComponentInChildren<Boltforge::IronMites::ComponentHealth>())
    {
        target = &part->GetGameObject();
    }
    if (const auto* collider = target->GetComponent<physics::Collider>())
    {
        return Boltforge::IronMites::ColliderBounds(*collider).center;
    }
    return std::nullopt;
}

} // namespace

void SubstituteGun::Update()
{
    auto* weapon = GetGameObject().GetComponent<Boltforge::IronMites::IWeapon>();
    if (!muzzle || weapon == nullptr || !GetInput().IsActionHeld(core::kActionFire2))
    {
        return;
    }
    const core::Vec3 from = muzzle->GetTransform().GetPosition();
    std::optional<core::Vec3> aim;
    // Holds a squared distance, starting at the limit: the default reach of 30 gives 900, and a
    // droid must be strictly closer to count.
    float nearest = reach * reach;
    for (core::GameObject* droid : GetEngine().GetActiveScene().FindAllWithTag("Droid"))
    {
        const std::optional<core::Vec3> at = AimPoint(*droid);
        // A droid without an aim point gets the current best distance, which fails the strict
        // comparison below and so skips it.
        const float d = at ? glm::dot(*at - from, *at - from) : nearest;
        // Zero is refused because the muzzle could not be turned towards its own position.
        if (d < nearest && d > 0.0f)
        {
            nearest = d;
            aim = at;
        }
    }
    if (aim)
    {
        muzzle->GetTransform().LookAt(*aim);
        weapon->Fire();
    }
}

} // namespace sf::scenes::dev
