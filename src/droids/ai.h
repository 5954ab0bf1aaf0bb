#pragma once
// AI: a droid's controller. It sits on a child of the droid's body, holds the droid's parts together (body, motor,
// weapon, navigation agent, animator, sight) and switches between the attack behaviour and the lost-track behaviour.
// The animator's bool "active" switches the droid on; it is ready once the animator reaches "Base Layer.Active".
// AIBehaviour is the base of the behaviours: each runs only while enabled. Main thread only.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::anim
{
class Animator;
}
namespace sf::nav
{
class NavMeshAgent;
}

namespace Boltforge::IronMites
{

class AI;
class AIActivator;
class AISight;
class SensingSphere;
class IMovementMotor;
class IWeapon;

/// Base of the droid behaviours.
class AIBehaviour : public sf::core::Script
{
    SF_CLASS(AIBehaviour, sf::core::Script)

  public:
    /// The controller anywhere below this behaviour's parent object (first match), kept once found.
    AI* ai();
    sf::core::Transform* player();
    sf::core::Transform* character();
    IMovementMotor* motor();
    IWeapon* weapon();

  private:
    sf::core::Ref<AI> _ai;
};

/// The droid's controller.
class AI final : public sf::core::Script
{
    SF_CLASS(AI, sf::core::Script)

  public:
    sf::core::Ref<AIBehaviour> behaviourOnSpotted;
    sf::core::Ref<AIBehaviour> behaviourOnLostTrack;
    sf::core::Ref<AIActivator> activator;

    sf::core::Transform* character() const;
    sf::core::Vec3 spawnPos() const { return _spawnPos; }
    sf::anim::Animator* animator() const;
    AISight* sight() const;
    IMovementMotor* motor() const { return _motor; }
    IWeapon* weapon() const { return _weapon; }
    sf::nav::NavMeshAgent* agent() const;
    sf::core::Transform* player() const;
    void player(sf::core::Transform* value);

    void Activate(bool active);
    bool IsActive() const;
    bool IsReady() const;
    bool IsOffline() const;
    bool IsAttacking() const;
    bool IsReturning() const;
    bool SupportsNavMesh() const { return agent() != nullptr; }
    bool CanSeePlayer() const;
    void OnSpotted();
    void OnLostTrack();

  protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool InState(std::string_view state) const;

    sf::core::Ref<sf::core::GameObject> _character;
    sf::core::Vec3 _spawnPos{0.0f};
    sf::core::Ref<sf::anim::Animator> _animator;
    sf::core::Ref<AISight> _sight;
    IMovementMotor* _motor = nullptr; // components of the body, which outlives the controller below it
    IWeapon* _weapon = nullptr;
    sf::core::Ref<sf::nav::NavMeshAgent> _agent;
    sf::core::Ref<SensingSphere> _notice; // the notice range, on the controller's object
    bool _playerInNotice = false;
};

} // namespace Boltforge::IronMites
