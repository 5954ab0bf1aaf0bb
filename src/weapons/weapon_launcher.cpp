/*
 * Gates, counts and launches volleys. Shoot checks ammunition and the interval, spends one unit,
 * then takes an outlet and spawns the effects and projectiles there; Update later refills a
 * launcher whose reload time has run out. Both work from game time.
 */
#include "weapons/weapon_launcher.h"

#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "player/robo_transform_controler_kr41.h"
#include "weapons/tagged.h"

namespace sf::weapons
{

SF_DEFINE_CLASS(WeaponLauncher)

void WeaponLauncher::Describe(Builder& c)
{
    c.Operation("Shoot", &WeaponLauncher::Shoot);
    c.Field("Missile", &WeaponLauncher::Missile);
    c.Field("Muzzle", &WeaponLauncher::Muzzle);
    c.Field("Outlets", &WeaponLauncher::Outlets);
    c.Field("FireRate", &WeaponLauncher::FireRate);
    c.Field("Spread", &WeaponLauncher::Spread);
    c.Field("NumBullet", &WeaponLauncher::NumBullet);
    c.Field("Ammo", &WeaponLauncher::Ammo);
    c.Field("AmmoMax", &WeaponLauncher::AmmoMax);
    c.Field("InfinityAmmo", &WeaponLauncher::InfinityAmmo);
    c.Field("ReloadTime", &WeaponLauncher::ReloadTime);
}

void WeaponLauncher::Shoot()
{
    // An endless launcher is topped up to 1 before each check and drops back to 0 after its
    // volley, so Ammo is no measure of it.
    if (InfinityAmmo)
    {
        Ammo = 1;
    }
    const float now = Time().time;
    // m_lastVolley is empty until the first volley, which therefore never waits. A gap of exactly
    // FireRate is still too short.
    if (Ammo <= 0 || (m_lastVolley && now - *m_lastVolley <= FireRate))
    {
        return;
    }
    m_lastVolley = now;
    --Ammo;
    if (Ammo <= 0 && !InfinityAmmo && ReloadTime > 0.0f)
    {
        m_reloadDone = now + ReloadTime;
    }

    core::Transform& outlet = NextOutlet();
    const core::Vec3 at = outlet.GetPosition();
    const core::Quat aim = outlet.GetRotation();
    audio::PlayClipAtPoint(GetEngine(), SoundGun, at);
    if (Muzzle)
    {
        (void)Instantiate(*Muzzle, at, aim, &outlet);
        Notify();
    }
    if (!Missile)
    {
        return;
    }
    core::Random& random = GetRandom();
    for (int32_t i = 0; i < NumBullet; ++i)
    {
        // Pitch and yaw are drawn separately, each within -2 to 2 degrees for a Spread of 2, and
        // applied relative to the outlet's own aim.
        const core::Quat turn = core::Euler(random.Range(-Spread, Spread), random.Range(-Spread, Spread), 0.0f);
        (void)Instantiate(*Missile, at, aim * turn);
        Notify();
    }
}

void WeaponLauncher::Update()
{
    if (m_reloadDone && Time().time >= *m_reloadDone)
    {
        m_reloadDone.reset();
        Ammo = AmmoMax;
    }
}

core::Transform& WeaponLauncher::NextOutlet()
{
    if (Outlets.empty())
    {
        return GetTransform();
    }
    // Three outlets are used as 0, 1, 2, 0; an unset one keeps its turn but fires from the
    // launcher.
    const core::Ref<core::GameObject>& outlet = Outlets[m_nextOutlet % Outlets.size()];
    ++m_nextOutlet;
    return outlet ? outlet->GetTransform() : GetTransform();
}

void WeaponLauncher::Notify()
{
    if (auto* controller = FindOnTagged<player::RoboTransformControler_KR41>(*this, "controls"))
    {
        controller->onfirewithweaponsystem();
    }
}

} // namespace sf::weapons
