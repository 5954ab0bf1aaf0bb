#pragma once
// RocketColisionChecker: on a rocket copy it destroys the "Enemy" the rocket touches (counted, a car wreck left
// behind); on the "controls" object it is the holder of the wreck templates that show_damgaecar uses for objects
// whose hit points ran out. Main thread only.

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "weapons/wreck.h"

namespace sf::weapons
{

/// Rocket impact and wrecking of destroyed objects.
class RocketColisionChecker final : public core::Script
{
    SF_CLASS(RocketColisionChecker, core::Script)

  public:
    core::Ref<core::Prefab> bulletCarExplosion; ///< Explosion where an object is destroyed.
    core::Ref<core::Prefab> dummyCar;           ///< Car wreck: rocket hits and destroyed traffic cars.
    core::Ref<core::Prefab> dummyTank;          ///< Enemy wreck in levels 5 to 9.
    core::Ref<core::Prefab> DummyCrocodile;     ///< Enemy wreck in levels 0 to 4 and 10 to 14.
    core::Ref<core::Prefab> DummyRobot;         ///< Enemy wreck in levels 15 to 19.

    /// Wrecks a destroyed object: an "Enemy" counts and leaves the level's wreck, a "TrafficCar" a car wreck.
    void show_damgaecar(core::Ref<core::GameObject> obj);

  protected:
    void OnCollisionEnter(const physics::Collision& collision) override;

  private:
    const core::Prefab* Template(Wreck wreck) const;
    void Explode(core::GameObject& at) const;
    void LeaveWreck(const core::Prefab* wreck, const core::GameObject& at, float spread) const;
};

} // namespace sf::weapons
