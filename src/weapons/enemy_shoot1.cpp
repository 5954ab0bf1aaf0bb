/*
 * A stationary shooter in two components on one object: one aims and knows how to die, the other
 * decides when. A touch by the player's hand leads through OnTriggerEnter to EnemyHealth, which
 * reads the bar and calls Die on its neighbour.
 */
#include "weapons/enemy_shoot1.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "weapons/aiming.h"

namespace sf::weapons
{
namespace
{

constexpr float kShooterRemovalSeconds = 5.0f;

} // namespace

SF_DEFINE_CLASS(EnemyShoot1)

void EnemyShoot1::Describe(Builder& c)
{
    c.Operation("Die", &EnemyShoot1::Die);
    c.Field("Target", &EnemyShoot1::Target);
    c.Field("anim", &EnemyShoot1::anim);
    c.Field("shoot", &EnemyShoot1::shoot);
}

void EnemyShoot1::Update()
{
    TurnTowardsTargetsInRange(GetTransform(), Target);
}

void EnemyShoot1::Die()
{
    if (shoot)
    {
        Destroy(*shoot);
    }
    // The component lives on during the delay, so the body keeps turning towards its targets with
    // the firing part gone.
    Destroy(GetGameObject(), kShooterRemovalSeconds);
}

SF_DEFINE_CLASS(ShooterHealth)

void ShooterHealth::Describe(Builder& c)
{
    c.Operation("EnemyHealth", &ShooterHealth::EnemyHealth);
    c.Field("HealthBar", &ShooterHealth::HealthBar);
    c.Field("Target", &ShooterHealth::Target);
}

void ShooterHealth::OnTriggerEnter(physics::Collider& other)
{
    if (other.GetGameObject().CompareTag("PlayerHand"))
    {
        EnemyHealth();
    }
}

void ShooterHealth::EnemyHealth()
{
    const ui::Image* bar = HealthBar ? HealthBar->GetComponent<ui::Image>() : nullptr;
    // The fill amount is the sole record of health here, and it must be exactly 0. The first test
    // stops a second touch that arrives while this component is already marked for removal.
    if (IsBeingDestroyed() || bar == nullptr || bar->GetFillAmount() != 0.0f)
    {
        return;
    }
    if (auto* shooter = GetGameObject().GetComponent<EnemyShoot1>())
    {
        shooter->Die();
    }
    // Gone with the death, so a later touch cannot kill the shooter again.
    GetEngine().Destroy(*this);
}

} // namespace sf::weapons
