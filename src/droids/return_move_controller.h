#pragma once
// ReturnMoveController: the lost-track behaviour of moving droids. Without a navigation agent it walks the droid home
// to where it started and switches it off there, or walks its patrol route for ever; with an agent it sends the agent
// home. Main thread only.

#include "droids/ai.h"
#include "engine/core/ref.h"

namespace Boltforge::IronMites
{

class PatrolRoute;

/// Walks a droid home or along its patrol route.
class ReturnMoveController final : public AIBehaviour
{
    SF_CLASS(ReturnMoveController, AIBehaviour)

  public:
    static constexpr float patrolPointRadius = 0.5f;
    sf::core::Ref<PatrolRoute> patrolRoute;
    void (ReturnMoveController::*onUpdate)() = nullptr; ///< The step chosen when the behaviour is enabled.

    int NextPatrolPoint() const { return nextPatrolPoint; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void AgentStep();
    void SimpleStep();
    void PatrolStep();
    void PowerDown();

    bool homeAsked = false; // the agent took the way home (it cannot while the mesh under it is still being built)

    int nextPatrolPoint = 0;
    int patrolDirection = 1;
};

} // namespace Boltforge::IronMites
