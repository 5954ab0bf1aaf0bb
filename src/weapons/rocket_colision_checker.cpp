/*
 * Turns destroyed objects into explosions and wrecks. There are two ways in: a rocket's collision,
 * and show_damgaecar for objects out of hit points. Both switch the object off through Explode and
 * then leave a wreck in its pose. The inactive state doubles as the mark that an object is done
 * with, and enemies from both ways go into one shared static count.
 */
#include "weapons/rocket_colision_checker.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "platform/minimap.h"
#include "player/robo_transform_controler_kr41.h"
#include "state/global_scripts.h"

namespace sf::weapons
{
namespace
{

constexpr float kRocketWreckSpread = 10.0f;
constexpr float kEnemyWreckSpread = 5.0f;
constexpr float kTrafficWreckSpread = 10.0f;

} // namespace

SF_DEFINE_CLASS(RocketColisionChecker)

void RocketColisionChecker::Describe(Builder& c)
{
    c.Operation("show_damgaecar", &RocketColisionChecker::show_damgaecar);
    c.Field("bulletCarExplosion", &RocketColisionChecker::bulletCarExplosion);
    c.Field("dummyCar", &RocketColisionChecker::dummyCar);
    c.Field("dummyTank", &RocketColisionChecker::dummyTank);
    c.Field("DummyCrocodile", &RocketColisionChecker::DummyCrocodile);
    c.Field("DummyRobot", &RocketColisionChecker::DummyRobot);
}

void RocketColisionChecker::OnCollisionEnter(const physics::Collision& collision)
{
    core::GameObject* hit = collision.gameObject;
    // An enemy already wrecked this step (two contacts, or hit points run out) is not counted again.
    if (hit == nullptr || !hit->CompareTag("Enemy") || !hit->IsActiveInHierarchy())
    {
        return;
    }
    ++player::RoboTransformControler_KR41::carshitcount;
    Explode(*hit);
    // A direct hit leaves the car wreck whatever the level, and does not look at the enemy's hit
    // points.
    LeaveWreck(dummyCar.Get(), *hit, kRocketWreckSpread);
}

void RocketColisionChecker::show_damgaecar(core::Ref<core::GameObject> obj)
{
    // An object that a rocket has already wrecked is inactive by now, so it is neither counted nor
    // blown up twice.
    if (!obj || !obj->IsActiveInHierarchy())
    {
        return;
    }
    Explode(*obj);
    if (obj->CompareTag("Enemy"))
    {
        ++player::RoboTransformControler_KR41::carshitcount;
        platform::Minimap::HideMarker(*obj);
        // A level with no wreck assigned gives an empty result: the enemy still explodes and
        // counts, but nothing is left behind.
        if (const std::optional<Wreck> wreck = EnemyWreckForLevel(state::GlobalScripts::CurrLevelIndex))
        {
            LeaveWreck(Template(*wreck), *obj, kEnemyWreckSpread);
        }
    }
    else if (obj->CompareTag("TrafficCar"))
    {
        LeaveWreck(dummyCar.Get(), *obj, kTrafficWreckSpread);
    }
}

const core::Prefab* RocketColisionChecker::Template(Wreck wreck) const
{
    switch (wreck)
    {
    case Wreck::Car:
        return dummyCar.Get();
    case Wreck::Tank:
        return dummyTank.Get();
    case Wreck::Crocodile:
        return DummyCrocodile.Get();
    case Wreck::Robot:
        return DummyRobot.Get();
    }
    // Reached only by a value outside the four cases; LeaveWreck takes null as no wreck.
    return nullptr;
}

// Switches the destroyed object off and shows the explosion where it stood.
void RocketColisionChecker::Explode(core::GameObject& at) const
{
    // Switching off comes first, so the object is already inactive when the explosion and the
    // wreck appear in its place. Its transform and tag are still read afterwards.
    at.SetActive(false);
    if (bulletCarExplosion)
    {
        (void)Instantiate(*bulletCarExplosion, at.GetTransform().GetPosition(), core::QuatIdentity());
    }
}

void RocketColisionChecker::LeaveWreck(const core::Prefab* wreck, const core::GameObject& at, float spread) const
{
    if (wreck == nullptr)
    {
        return;
    }
    const core::Transform& pose = at.GetTransform();
    // The wreck takes the object's rotation as well as its position, so it lies the way the object
    // faced, and is then broken apart with the caller's spread.
    BreakApart(*this, Instantiate(*wreck, pose.GetPosition(), pose.GetRotation()), spread);
}

} // namespace sf::weapons
