#pragma once
// The stationary shooter: EnemyShoot1 turns towards whichever of its two targets is in range and, on Die, loses its
// firing part at once and goes 5 seconds later; ShooterHealth beside it kills it when a "PlayerHand" touches it
// while its health bar is empty, once. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <vector>

namespace sf::anim
{
class Animator;
}

namespace sf::weapons
{

/// A stationary shooter.
class EnemyShoot1 final : public core::Script
{
    SF_CLASS(EnemyShoot1, core::Script)

  public:
    std::vector<core::Ref<core::GameObject>> Target; ///< The two objects watched.
    core::Ref<anim::Animator> anim;                  ///< The shooter's animator, left to the scene.
    core::Ref<core::GameObject> shoot;               ///< The firing part, removed at death.

    /// Removes the firing part now and the shooter 5 seconds later.
    void Die();

  protected:
    void Update() override;
};

/// The shooter's health bar and death.
class ShooterHealth final : public core::Script
{
    SF_CLASS(ShooterHealth, core::Script)

  public:
    core::Ref<core::GameObject> HealthBar;           ///< Carries the fillable image of remaining health.
    std::vector<core::Ref<core::GameObject>> Target; ///< Left to the scene.

    /// Kills the shooter if its health bar is empty, once.
    void EnemyHealth();

  protected:
    void OnTriggerEnter(physics::Collider& other) override;
};

} // namespace sf::weapons
