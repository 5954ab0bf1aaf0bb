#pragma once
// The droid weapons' common base. WeaponAI owns the cooldown, the firing flag, the range test and the pitch aiming;
// the kinds (gatling, laser, melee, rocket launcher) fill in the shot in their firing sequence. Every shot fires the
// animator trigger "fire" and plays the fire clip of an audio source on the weapon's object, if there is one.
// Main thread only.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::anim
{
class Animator;
}

namespace Boltforge::IronMites
{

/// What a behaviour asks of a weapon.
class IWeapon
{
  public:
    virtual ~IWeapon() = default;
    virtual float fov() const = 0;
    virtual float rangeMin() const = 0;
    virtual float rangeMax() const = 0;
    virtual bool CanFire() const = 0;
    /// The target's collider lies in the weapon's view cone and distance range.
    virtual bool IsInRange(sf::core::Transform& target) = 0;
    /// Starts one firing cycle unless cooling down or already firing; fine to call every frame.
    virtual void Fire() = 0;
    /// Turns the weapon's pitch towards the target, within its limits.
    virtual void Seek(sf::core::Transform& target) = 0;
};

/// Something placed in the scene.
class ISceneObject
{
  public:
    virtual ~ISceneObject() = default;
    virtual sf::core::GameObject& gameObject() const = 0;
    virtual sf::core::Transform& transform() const = 0;
};

/// Cooldown, firing flag, range test and pitch aiming.
class WeaponAI : public sf::core::Script, public IWeapon, public ISceneObject
{
    SF_CLASS(WeaponAI, sf::core::Script)

  public:
    sf::core::Ref<sf::core::GameObject> weaponTransform; ///< The muzzle; the weapon's own object when unset.
    float cooldown = 2.0f;
    bool seek = false;
    float seekSpeed = 0.0f; ///< Not used.
    float seekMaxAngle = 0.0f;
    sf::core::Ref<sf::anim::Animator> _animator;
    float _rangeMax = 1000.0f;
    float _rangeMin = 1.0f;
    float _fov = 180.0f;

    float fov() const override { return _fov; }
    float rangeMin() const override { return _rangeMin; }
    float rangeMax() const override { return _rangeMax; }
    sf::core::GameObject& gameObject() const override { return GetGameObject(); }
    sf::core::Transform& transform() const override { return GetTransform(); }
    bool CanFire() const override { return !_isFiring; }
    bool IsInRange(sf::core::Transform& target) override;
    void Fire() override;
    void Seek(sf::core::Transform& target) override;
    bool IsCoolingDown() const;
    bool isFiring() const { return _isFiring; }

  protected:
    void Awake() override;
    virtual void OnCreated() {}
    virtual sf::core::Sequence FireSequence();
    sf::core::Transform& Muzzle() const;
    void FinishFiring() { _isFiring = false; }
    float LastFireTime() const { return _lastFireTime; }
    /// The droid's body (the nearest rigid body's object above the weapon), for rays that must not hit it.
    const sf::core::Component* OwnBody() const;

  private:
    bool _isFiring = false;
    float _lastFireTime = 0.0f;
};

} // namespace Boltforge::IronMites
