#pragma once
// WalkerAttackMoveController: the attack behaviour of walking droids. It shares the wheeled attacker's decisions
// (notice pause, fighting band, chase, losing track) and adds a sideways sway while the player faces it. With a
// navigation agent on the body its movement goes to the agent instead of the motor. It gives up at once when the
// player is dead. Main thread only.

#include "droids/ai.h"

#include <optional>

namespace Boltforge::IronMites
{

/// Hunts the player on foot.
class WalkerAttackMoveController final : public AIBehaviour
{
    SF_CLASS(WalkerAttackMoveController, AIBehaviour)

  public:
    float targetDistanceMin = 2.0f;
    float targetDistanceMax = 3.0f;
    void (WalkerAttackMoveController::*onUpdate)() = nullptr; ///< The variant chosen when the behaviour is enabled.

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void SimpleStep();
    void AgentStep();
    /// The shared decision: the movement of this frame; nullopt during the notice pause. Fires when in the band.
    std::optional<sf::core::Vec3> Decide(bool seekFirst);

    bool inRange = false;
    float noticePlayerTime = -0.7f;
    float lostPlayerTime = -1.0f;
};

} // namespace Boltforge::IronMites
