#pragma once
// The attack behaviours of the hovering, stationary and wheeled droids, and the turret's resting behaviour. Each
// runs only while enabled, switches the droid on, and acts only once the controller is ready; they steer through the
// motor's wanted directions and fire through the weapon interface. Main thread only.

#include "droids/ai.h"

namespace Boltforge::IronMites
{

/// Flies at a point half a unit short of the player and fires whenever the weapon can reach.
class HoverAttackMoveController final : public AIBehaviour
{
    SF_CLASS(HoverAttackMoveController, AIBehaviour)

  public:
    float targetDistanceMin = 0.3f;

  protected:
    void Update() override;
};

/// A turret: turns its head towards the player within `rotationAngle` and fires.
class StaticAttackController final : public AIBehaviour
{
    SF_CLASS(StaticAttackController, AIBehaviour)

  public:
    bool lockVerticalRotation = true;
    float rotationSpeed = 1.0f;
    float rotationAngle = 360.0f;
    sf::core::Ref<sf::core::GameObject> head;

  protected:
    void OnEnable() override;
    void Update() override;
};

/// A turret at rest: switched off, its head turning back to where it started.
class StaticReturnController final : public AIBehaviour
{
    SF_CLASS(StaticReturnController, AIBehaviour)

  public:
    float rotationSpeed = 1.0f;
    sf::core::Ref<sf::core::GameObject> head;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    sf::core::Quat defaultRotation = sf::core::QuatIdentity();
};

/// Chases the player on wheels, holds or backs off inside the fighting band and fires there.
class WheelerAttackMoveController final : public AIBehaviour
{
    SF_CLASS(WheelerAttackMoveController, AIBehaviour)

  public:
    float targetDistanceFront = 2.5f; ///< Not used.
    float targetDistanceBack = 1.0f;  ///< Not used.
    float targetDistanceMin = 2.0f;
    float targetDistanceMax = 3.0f;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    bool inRange = false;
    float noticeTime = -0.7f;
    float lostTime = -1.0f;
};

} // namespace Boltforge::IronMites
