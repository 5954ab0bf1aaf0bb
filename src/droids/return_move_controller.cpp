/*
 * Moves a droid back to its spawn position, or along a patrol route. Enabling picks one step
 * function: the navigation agent if there is one, else the route, else a straight walk home. Each
 * update wakes the controller if needed and runs that step only once it is ready. The two homeward
 * steps end by powering the droid down; patrolling goes on until something else stops it.
 */
#include "droids/return_move_controller.h"

#include "droids/movement_motor.h"
#include "droids/patrol_route.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Boltforge::IronMites
{
namespace
{
using sf::core::Vec3;

constexpr float kHomeRadiusSquared = 0.1f * 0.1f;

Vec3 Flat(Vec3 v)
{
    v.y = 0.0f;
    return v;
}
} // namespace

SF_DEFINE_CLASS(ReturnMoveController)

void ReturnMoveController::Describe(Builder& c)
{
    c.Field("patrolRoute", &ReturnMoveController::patrolRoute);
}

void ReturnMoveController::OnEnable()
{
    AI* controller = ai();
    if (controller != nullptr && controller->agent() != nullptr)
    {
        // A refused request leaves homeAsked false, and AgentStep asks again on each update until
        // it is accepted.
        homeAsked = controller->agent()->SetDestination(controller->spawnPos());
        onUpdate = &ReturnMoveController::AgentStep;
        return;
    }
    onUpdate = patrolRoute ? &ReturnMoveController::PatrolStep : &ReturnMoveController::SimpleStep;
}

void ReturnMoveController::Update()
{
    AI* controller = ai();
    if (controller == nullptr)
    {
        return;
    }
    if (!controller->IsActive())
    {
        controller->Activate(true);
    }
    if (controller->IsReady() && onUpdate != nullptr && motor() != nullptr && character() != nullptr)
    {
        (this->*onUpdate)();
    }
}

// Disabling this script is essential: a further Update would find the controller inactive and
// activate it again.
void ReturnMoveController::PowerDown()
{
    ai()->Activate(false);
    SetEnabled(false);
}

void ReturnMoveController::AgentStep()
{
    sf::nav::NavMeshAgent& agent = *ai()->agent();
    if (!homeAsked)
    {
        homeAsked = agent.SetDestination(ai()->spawnPos());
        return;
    }
    // The remaining distance says nothing about arrival while the path is still being computed.
    if (!agent.IsPathPending() && agent.GetRemainingDistance() < agent.GetStoppingDistance())
    {
        PowerDown();
    }
}

void ReturnMoveController::SimpleStep()
{
    IMovementMotor& m = *motor();
    m.movementDirection = Flat(ai()->spawnPos() - character()->GetPosition());
    // Only longer offsets are cut to length 1, so the droid slows near home: 3 units away asks for
    // full speed, 0.4 units for 0.4 of it, and under 0.1 counts as arrived.
    if (glm::dot(m.movementDirection, m.movementDirection) > 1.0f)
    {
        m.movementDirection = glm::normalize(m.movementDirection);
    }
    if (glm::dot(m.movementDirection, m.movementDirection) < kHomeRadiusSquared)
    {
        m.movementTarget = Vec3(0.0f);
        m.movementDirection = Vec3(0.0f);
        PowerDown();
    }
}

void ReturnMoveController::PatrolStep()
{
    const PatrolRoute* route = patrolRoute.Get();
    const int count = route != nullptr ? route->Count() : 0;
    if (count == 0)
    {
        return;
    }
    // Keeps the stored index valid if the route has fewer points than it expects.
    nextPatrolPoint = std::clamp(nextPatrolPoint, 0, count - 1);
    Vec3 d = Flat(route->GetPoint(nextPatrolPoint) - character()->GetPosition());
    if (glm::dot(d, d) < patrolPointRadius * patrolPointRadius)
    {
        // With four points and pingPong, reaching index 3 gives 4, which becomes 2 with direction
        // -1; stepping below 0 turns back to 1. Without pingPong, 4 wraps to 0. The new point is
        // steered for from the next step, since d is already computed.
        nextPatrolPoint += patrolDirection;
        if (nextPatrolPoint < 0)
        {
            nextPatrolPoint = std::min(1, count - 1);
            patrolDirection = 1;
        }
        else if (nextPatrolPoint >= count)
        {
            if (route->pingPong)
            {
                patrolDirection = -1;
                nextPatrolPoint = std::max(count - 2, 0);
            }
            else
            {
                nextPatrolPoint = 0;
            }
        }
    }
    if (glm::dot(d, d) > 1.0f)
    {
        d = glm::normalize(d);
    }
    motor()->movementDirection = d;
    motor()->facingDirection = d;
}

} // namespace Boltforge::IronMites
