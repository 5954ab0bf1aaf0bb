/*
 * Steers a walking droid while it attacks the player. OnEnable picks the step for the body, Update
 * checks that all parts are there and runs it, and both steps take their movement from Decide.
 * SimpleStep writes that movement to the motor, while AgentStep moves the navigation agent; facing
 * goes through the motor in both cases.
 */
#include "droids/walker_attack_move_controller.h"

#include "droids/ai_sight.h"
#include "droids/attack_steps.h"
#include "droids/movement_motor.h"
#include "droids/weapon_ai.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{
namespace
{
using sf::core::Vec3;

constexpr float kSwayPeriodHalf = 2.0f; // the sway ping-pongs over 2 s each way
} // namespace

SF_DEFINE_CLASS(WalkerAttackMoveController)

void WalkerAttackMoveController::Describe(Builder& c)
{
    c.Field("targetDistanceMin", &WalkerAttackMoveController::targetDistanceMin);
    c.Field("targetDistanceMax", &WalkerAttackMoveController::targetDistanceMax);
}

void WalkerAttackMoveController::OnEnable()
{
    inRange = false;
    // Starts the notice pause afresh each time the behaviour is enabled.
    noticePlayerTime = Time().time;
    lostPlayerTime = -1.0f;
    const bool hasAgent = ai() != nullptr && ai()->SupportsNavMesh();
    onUpdate = hasAgent ? &WalkerAttackMoveController::AgentStep : &WalkerAttackMoveController::SimpleStep;
    if (hasAgent)
    {
        // A path home left by the return behaviour would pull against the attack's own moves.
        ai()->agent()->ResetPath();
    }
}

void WalkerAttackMoveController::Update()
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
    // Decide uses the sight, motor and player without checks of its own, so these tests must come
    // before the step.
    if (!controller->IsReady() || controller->player() == nullptr || controller->sight() == nullptr ||
        motor() == nullptr || onUpdate == nullptr)
    {
        return;
    }
    (this->*onUpdate)();
    // Checked after the step, so it also applies during the notice pause, when Decide returns
    // early.
    if (controller->sight()->IsPlayerDead())
    {
        controller->OnLostTrack();
    }
}

std::optional<Vec3> WalkerAttackMoveController::Decide(bool seekFirst)
{
    const float now = Time().time;
    if (now < noticePlayerTime + kNoticePauseSeconds)
    {
        return std::nullopt;
    }
    AISight& sight = *ai()->sight();
    sf::core::Transform& body = *character();
    const Approach way = HorizontalApproach(sight.playerDirection(), body.Forward());
    const Vec3 v = sight.playerVelocity();
    // This value survives when the player is out of the band and unseen, so a walker on the motor
    // keeps its last direction. After the notice pause that is zero, because SimpleStep stops the
    // motor during it.
    Vec3 move = motor()->movementDirection;
    if (InFightingBand(inRange, way.dist, targetDistanceMin, targetDistanceMax))
    {
        // A charging player takes priority over the sway.
        if (IsCharging(way.n, v))
        {
            move = BackOff(v);
        }
        else if (sf::core::Angle(player()->Forward(), way.n) > kChargingAngle)
        {
            // Reached when the player looks back towards the droid. PingPong runs 0 to 2 and back,
            // so the factor runs from -1 to 1: at 0 s it is -1, at 2 s it is 1, at 3 s it is 0.
            // Negative values step left.
            move = body.Right() * (sf::core::PingPong(now, kSwayPeriodHalf) - 1.0f);
        }
        else
        {
            move = Vec3(0.0f);
        }
        if (weapon() != nullptr)
        {
            if (seekFirst)
            {
                // Aiming comes before the range test, because the pitch can decide whether the
                // target lies in the weapon's cone.
                weapon()->Seek(*player());
            }
            if (weapon()->IsInRange(*player()))
            {
                // Asked for on every frame in range; the weapon's cooldown sets the actual rate.
                weapon()->Fire();
            }
        }
    }
    else
    {
        const bool visible = sight.playerVisible();
        if (visible)
        {
            move = way.n;
        }
        if (LosesTrack(visible, lostPlayerTime, now))
        {
            ai()->OnLostTrack();
        }
    }
    // Set in and out of the band, so the droid turns to the player even while it sways or backs
    // off.
    motor()->facingDirection = way.n;
    return move;
}

void WalkerAttackMoveController::SimpleStep()
{
    const std::optional<Vec3> move = Decide(true);
    // No decision means standing still; without the zero the motor would keep its earlier
    // movement.
    motor()->movementDirection = move.value_or(Vec3(0.0f));
}

void WalkerAttackMoveController::AgentStep()
{
    const std::optional<Vec3> move = Decide(false);
    sf::nav::NavMeshAgent* agent = ai()->agent();
    if (!move || agent == nullptr)
    {
        return;
    }
    // The movement is a wish in fractions of full speed: the agent walks it at its own speed.
    agent->Move(*move * agent->GetSpeed() * Time().deltaTime);
}

} // namespace Boltforge::IronMites
