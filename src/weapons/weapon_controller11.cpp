/*
 * Watches up to two targets each frame and, for each one in range, schedules Weapon, which passes
 * through LaunchWeapon to the shared ShootLauncher. Repeated requests are thinned out by the
 * launcher's own interval.
 */
#include "weapons/weapon_controller11.h"

#include "engine/core/game_object.h"
#include "weapons/weapon_controller.h"

namespace sf::weapons
{
namespace
{

// A shot asked for in range goes off this much later.
constexpr float kShotDelaySeconds = 1.0f;

} // namespace

SF_DEFINE_CLASS(WeaponController11)

void WeaponController11::Describe(Builder& c)
{
    c.Operation("Weapon", &WeaponController11::Weapon);
    c.Operation("LaunchWeapon", &WeaponController11::LaunchWeapon);
    c.Field("WeaponLists", &WeaponController11::WeaponLists);
    c.Field("CurrentWeapon", &WeaponController11::CurrentWeapon);
    c.Field("target", &WeaponController11::target);
}

void WeaponController11::Update()
{
    const core::Vec3 own = GetTransform().GetPosition();
    for (size_t i = 0; i < target.size() && i < 2; ++i)
    {
        if (target[i] && glm::distance(own, target[i]->GetTransform().GetPosition()) < kShooterRange)
        {
            // Range is not tested again when the delayed call runs, so a target that leaves within
            // that second is still shot at.
            Invoke("Weapon", kShotDelaySeconds);
        }
    }
}

void WeaponController11::Weapon()
{
    LaunchWeapon();
}

void WeaponController11::LaunchWeapon()
{
    (void)ShootLauncher(WeaponLists, CurrentWeapon);
}

} // namespace sf::weapons
