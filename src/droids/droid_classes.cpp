/*
 * Calls StaticClass once for each listed droid script and drops the results, because the calls are
 * made for their effect on the class registry and not for a value. No droid object is needed,
 * since StaticClass is called on the class itself.
 */
#include "droids/droid_classes.h"

#include "droids/ai.h"
#include "droids/ai_activator.h"
#include "droids/ai_sight.h"
#include "droids/attack_controllers.h"
#include "droids/demo_player.h"
#include "droids/droid_destroyer.h"
#include "droids/gatling_weapon_ai.h"
#include "droids/health.h"
#include "droids/laser_weapon_ai.h"
#include "droids/melee_weapon_ai.h"
#include "droids/movement_motor.h"
#include "droids/patrol_route.h"
#include "droids/projectile.h"
#include "droids/projectile_weapon_ai.h"
#include "droids/return_move_controller.h"
#include "droids/scripted_animation.h"
#include "droids/sensing_sphere.h"
#include "droids/walker_attack_move_controller.h"

namespace Boltforge::IronMites
{

// Call it before anything looks one of these classes up by name. A script added to the droids
// needs its include above and a line here to be covered, as the function does not discover classes
// by itself. Scripts that share a header have their own lines too, such as DemoCamera beside
// DemoPlayer. ParticleSystemController is written with its full namespace because it lives in
// Boltforge::Utils.
void RegisterDroidClasses()
{
    (void)Health::StaticClass();
    (void)DroidHealth::StaticClass();
    (void)ComponentHealth::StaticClass();
    (void)DroidDestroyer::StaticClass();
    (void)Boltforge::Utils::ParticleSystemController::StaticClass();
    (void)AI::StaticClass();
    (void)AISight::StaticClass();
    (void)AIActivator::StaticClass();
    (void)SensingSphere::StaticClass();
    (void)HoverAttackMoveController::StaticClass();
    (void)StaticAttackController::StaticClass();
    (void)StaticReturnController::StaticClass();
    (void)WheelerAttackMoveController::StaticClass();
    (void)WalkerAttackMoveController::StaticClass();
    (void)ReturnMoveController::StaticClass();
    (void)PatrolRoute::StaticClass();
    (void)MovementMotor::StaticClass();
    (void)FreeMovementMotor::StaticClass();
    (void)WheelerMovementMotor::StaticClass();
    (void)WalkerMovementMotor::StaticClass();
    (void)HoverMovementMotor::StaticClass();
    (void)DemoMotor::StaticClass();
    (void)DemoPlayer::StaticClass();
    (void)DemoCamera::StaticClass();
    (void)WeaponAI::StaticClass();
    (void)GatlingWeaponAI::StaticClass();
    (void)LaserWeaponAI::StaticClass();
    (void)LaserRayFX::StaticClass();
    (void)MeleeWeaponAI::StaticClass();
    (void)ProjectileWeaponAI::StaticClass();
    (void)Projectile::StaticClass();
    (void)ProjectileTargetable::StaticClass();
    (void)ScriptedAnimation::StaticClass();
    (void)SpawnEffectController::StaticClass();
}

} // namespace Boltforge::IronMites
