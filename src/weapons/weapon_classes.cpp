/*
 * Calls StaticClass on twenty script types of this directory and drops each result, since the
 * calls are made only for their effect: a type's class table exists once its static class has been
 * asked for. The scripts are not created, started or otherwise touched here.
 */
#include "weapons/weapon_classes.h"

#include "weapons/aiming.h"
#include "weapons/ammo_display.h"
#include "weapons/bullet.h"
#include "weapons/damage_manager.h"
#include "weapons/enemy_drive.h"
#include "weapons/enemy_shoot1.h"
#include "weapons/explosion_blast.h"
#include "weapons/hit_points_bar.h"
#include "weapons/player_hit_points.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/rocketbombing.h"
#include "weapons/spawner.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_controller11.h"
#include "weapons/weapon_input.h"
#include "weapons/weapon_launcher.h"
#include "weapons/weapon_projectile.h"

namespace sf::weapons
{

// The list is kept by hand, so a new script class needs its own line to be registered by this
// call. LookAt and Lookat are two separate types whose names differ only in case.
void RegisterWeaponClasses()
{
    (void)DamageManager::StaticClass();
    (void)RocketColisionChecker::StaticClass();
    (void)Rocketbombing::StaticClass();
    (void)WeaponLauncher::StaticClass();
    (void)WeaponProjectile::StaticClass();
    (void)WeaponController::StaticClass();
    (void)WeaponController11::StaticClass();
    (void)Spawner::StaticClass();
    (void)EnemyShoot1::StaticClass();
    (void)ShooterHealth::StaticClass();
    (void)Bullet::StaticClass();
    (void)LookAt::StaticClass();
    (void)Lookat::StaticClass();
    (void)TargetFollow::StaticClass();
    (void)EnemyDrive::StaticClass();
    (void)ExplosionBlast::StaticClass();
    (void)PlayerHitPoints::StaticClass();
    (void)WeaponInput::StaticClass();
    (void)HitPointsBar::StaticClass();
    (void)AmmoDisplay::StaticClass();
}

} // namespace sf::weapons
