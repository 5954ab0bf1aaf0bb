/*
 * Fires pooled projectiles from a rotating set of launch points. A shot shows the flash, waits,
 * places and activates a projectile, then moves on to the next point and reports that firing has
 * finished, even when the pool had nothing to give.
 */
#include "droids/projectile_weapon_ai.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Boltforge::IronMites
{
namespace
{
constexpr int kPooledProjectiles = 10;
} // namespace

SF_DEFINE_CLASS(ProjectileWeaponAI)

void ProjectileWeaponAI::Describe(Builder& c)
{
    c.Field("projectileTemplate", &ProjectileWeaponAI::projectileTemplate);
    c.Field("spawnPositions", &ProjectileWeaponAI::spawnPositions);
    c.Field("muzzle", &ProjectileWeaponAI::muzzle);
    c.Field("projectileDelay", &ProjectileWeaponAI::projectileDelay);
}

void ProjectileWeaponAI::OnCreated()
{
    if (projectileTemplate)
    {
        projectiles = SmallObjectPool(GetEngine(), *projectileTemplate, kPooledProjectiles);
    }
}

bool ProjectileWeaponAI::CanFire() const
{
    return WeaponAI::CanFire() && !IsCoolingDown();
}

sf::core::Transform& ProjectileWeaponAI::LaunchPoint() const
{
    const size_t index = static_cast<size_t>(_next);
    if (index < spawnPositions.size() && spawnPositions[index])
    {
        return spawnPositions[index]->GetTransform();
    }
    return Muzzle();
}

sf::core::Sequence ProjectileWeaponAI::FireSequence()
{
    if (muzzle)
    {
        muzzle->GetTransform().SetPosition(LaunchPoint().GetPosition());
        muzzle->SetActive(true);
    }
    co_await sf::core::wait(projectileDelay);
    if (sf::core::GameObject* projectile = projectiles.Get())
    {
        // Pose comes before activation because a homing projectile reads its forward direction as
        // it is enabled.
        projectile->GetTransform().SetPositionAndRotation(LaunchPoint().GetPosition(), Muzzle().GetRotation());
        projectile->SetActive(true);
    }
    // Advanced only after the launch, so flash and projectile share a point. Three points give 0,
    // 1, 2, 0; the empty check avoids a modulo by zero.
    _next = spawnPositions.empty() ? 0 : (_next + 1) % static_cast<int>(spawnPositions.size());
    FinishFiring();
}

} // namespace Boltforge::IronMites
