/*
 * Per-frame behaviours that turn what a droid senses into motor directions, head turns and shots.
 * The two movers pass through ReadyToAct, read the player from the sight and write the motor's
 * wanted directions, while the turret pair turns a head object directly and uses no motor. The
 * wheeled one takes its decisions from the functions in attack_steps and keeps their state,
 * inRange and lostTime, between frames.
 */
#include "droids/attack_controllers.h"

#include "droids/ai_sight.h"
#include "droids/attack_steps.h"
#include "droids/movement_motor.h"
#include "droids/weapon_ai.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Boltforge::IronMites
{
namespace
{
using sf::core::Vec3;

/// Switches the droid on; true once it is ready and has a player, motor and sight to work with.
bool ReadyToAct(AIBehaviour& behaviour)
{
    // Asked on each Update, so a droid found switched off is switched on again here. The motor is
    // not tested; callers that steer check it themselves.
    AI* ai = behaviour.ai();
    if (ai == nullptr)
    {
        return false;
    }
    if (!ai->IsActive())
    {
        ai->Activate(true);
    }
    return ai->IsReady() && ai->player() != nullptr && ai->sight() != nullptr;
}

void FireWhenInRange(IWeapon* weapon, sf::core::Transform& player)
{
    if (weapon != nullptr && weapon->IsInRange(player))
    {
        weapon->Fire();
    }
}
} // namespace

SF_DEFINE_CLASS(HoverAttackMoveController)

void HoverAttackMoveController::Describe(Builder& c)
{
    c.Field("targetDistanceMin", &HoverAttackMoveController::targetDistanceMin);
}

void HoverAttackMoveController::Update()
{
    if (!ReadyToAct(*this) || motor() == nullptr)
    {
        return;
    }
    const Vec3 d = ai()->sight()->GetPlayerNearestDirection(0.5f);
    const float length = glm::length(d);
    if (length < targetDistanceMin)
    {
        // Too close: the last direction fades to a tenth per Update, so 1 becomes 0.1 and then
        // 0.01.
        motor()->movementDirection *= 0.1f;
    }
    else
    {
        // Here length is at least targetDistanceMin, so a positive minimum also keeps this from
        // dividing by zero.
        motor()->movementDirection = d / length;
    }
    FireWhenInRange(weapon(), *player());
}

SF_DEFINE_CLASS(StaticAttackController)

void StaticAttackController::Describe(Builder& c)
{
    c.Field("lockVerticalRotation", &StaticAttackController::lockVerticalRotation);
    c.Field("rotationSpeed", &StaticAttackController::rotationSpeed);
    c.Field("rotationAngle", &StaticAttackController::rotationAngle);
    c.Field("head", &StaticAttackController::head);
}

void StaticAttackController::OnEnable()
{
    if (ai() != nullptr)
    {
        ai()->Activate(true);
    }
}

void StaticAttackController::Update()
{
    AI* controller = ai();
    if (controller == nullptr || !controller->IsReady() || controller->player() == nullptr || !head)
    {
        return;
    }
    Vec3 d = controller->sight()->playerDirection();
    if (lockVerticalRotation)
    {
        d.y = 0.0f;
    }
    sf::core::Transform& headTransform = head->GetTransform();
    // d is not normalised, so at the same step a longer d swings the head further. With a step of
    // 0.1, forward (0, 0, 1) and d (10, 0, 0) blend to (1, 0, 0.9), a turn of about 48 degrees.
    const Vec3 f = sf::core::Lerp(headTransform.Forward(), d, sf::core::Clamp01(Time().deltaTime * rotationSpeed));
    if (glm::dot(f, f) > 0.0f)
    {
        const sf::core::Quat q = sf::core::LookRotation(f);
        // The limit is measured from the turret's own rotation, not the head's, so it does not
        // drift as the head turns: 90 allows less than 45 degrees.
        if (sf::core::Angle(GetTransform().GetRotation(), q) < rotationAngle * 0.5f)
        {
            headTransform.SetRotation(q);
        }
    }
    FireWhenInRange(weapon(), *controller->player());
}

SF_DEFINE_CLASS(StaticReturnController)

void StaticReturnController::Describe(Builder& c)
{
    c.Field("rotationSpeed", &StaticReturnController::rotationSpeed);
    c.Field("head", &StaticReturnController::head);
}

void StaticReturnController::Awake()
{
    if (head)
    {
        // Kept relative to the parent, so the rest pose stays right when the parent turns.
        defaultRotation = head->GetTransform().GetLocalRotation();
    }
}

void StaticReturnController::OnEnable()
{
    if (ai() != nullptr)
    {
        ai()->Activate(false);
    }
}

void StaticReturnController::Update()
{
    if (!head)
    {
        return;
    }
    sf::core::Transform& t = head->GetTransform();
    const float k = sf::core::Clamp01(Time().deltaTime * rotationSpeed);
    // The clamp keeps k in the 0 to 1 that glm::lerp accepts; blending shortens the quaternion,
    // hence the normalising.
    t.SetLocalRotation(glm::normalize(glm::lerp(t.GetLocalRotation(), defaultRotation, k)));
}

SF_DEFINE_CLASS(WheelerAttackMoveController)

void WheelerAttackMoveController::Describe(Builder& c)
{
    c.Field("targetDistanceFront", &WheelerAttackMoveController::targetDistanceFront);
    c.Field("targetDistanceBack", &WheelerAttackMoveController::targetDistanceBack);
    c.Field("targetDistanceMin", &WheelerAttackMoveController::targetDistanceMin);
    c.Field("targetDistanceMax", &WheelerAttackMoveController::targetDistanceMax);
}

void WheelerAttackMoveController::OnEnable()
{
    // Noticing the player starts the pause, so a droid that spots the player late does not lurch at once.
    noticeTime = Time().time;
    lostTime = -1.0f;
}

void WheelerAttackMoveController::Update()
{
    if (!ReadyToAct(*this) || motor() == nullptr)
    {
        return;
    }
    IMovementMotor& m = *motor();
    const float now = Time().time;
    // Noticed at 10.0, the droid stands until 10.8; the early return leaves facing and weapon
    // alone too.
    if (now < noticeTime + kNoticePauseSeconds)
    {
        m.movementDirection = Vec3(0.0f);
        return;
    }
    AISight& sight = *ai()->sight();
    const Approach way = HorizontalApproach(sight.playerDirection(), character()->Forward());
    const Vec3 v = sight.playerVelocity();
    if (InFightingBand(inRange, way.dist, targetDistanceMin, targetDistanceMax))
    {
        m.movementDirection = IsCharging(way.n, v) ? BackOff(v) : Vec3(0.0f);
        if (weapon() != nullptr)
        {
            weapon()->Seek(*player());
        }
        FireWhenInRange(weapon(), *player());
    }
    else
    {
        // Without sight the movement direction keeps its last value, so the droid runs on until
        // LosesTrack says the time is up.
        const bool visible = sight.playerVisible();
        if (visible)
        {
            m.movementDirection = way.n;
        }
        if (LosesTrack(visible, lostTime, now))
        {
            ai()->OnLostTrack();
        }
    }
    m.facingDirection = way.n;
}

} // namespace Boltforge::IronMites
