/*
 * Switches a droid between two behaviours by enabling one and disabling the other. AI gathers the
 * droid's parts in Awake, and each frame tests whether the player has newly entered the notice
 * range, which leads to OnSpotted; OnLostTrack is the way back and is not called by AI itself. The
 * behaviours reach those parts through AIBehaviour, which finds the controller and passes its
 * answers on, or null when there is none.
 */
#include "droids/ai.h"

#include "droids/ai_activator.h"
#include "droids/ai_sight.h"
#include "droids/movement_motor.h"
#include "droids/sensing_sphere.h"
#include "droids/weapon_ai.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

namespace Boltforge::IronMites
{

SF_DEFINE_CLASS(AIBehaviour)

void AIBehaviour::Describe(Builder& /*c*/) {}

AI* AIBehaviour::ai()
{
    if (!_ai)
    {
        sf::core::Transform* parent = GetTransform().GetParent();
        // Searching from the parent finds a controller that sits beside this behaviour. A failed
        // search is not kept, so the next call tries again.
        _ai = (parent != nullptr ? parent->GetGameObject() : GetGameObject()).GetComponentInChildren<AI>(true);
    }
    return _ai.Get();
}

sf::core::Transform* AIBehaviour::player()
{
    return ai() != nullptr ? ai()->player() : nullptr;
}
sf::core::Transform* AIBehaviour::character()
{
    return ai() != nullptr ? ai()->character() : nullptr;
}
IMovementMotor* AIBehaviour::motor()
{
    return ai() != nullptr ? ai()->motor() : nullptr;
}
IWeapon* AIBehaviour::weapon()
{
    return ai() != nullptr ? ai()->weapon() : nullptr;
}

SF_DEFINE_CLASS(AI)

void AI::Describe(Builder& c)
{
    c.Operation("OnSpotted", &AI::OnSpotted);
    c.Operation("OnLostTrack", &AI::OnLostTrack);
    c.Operation("Activate", &AI::Activate);
    c.Field("behaviourOnSpotted", &AI::behaviourOnSpotted);
    c.Field("behaviourOnLostTrack", &AI::behaviourOnLostTrack);
    c.Field("activator", &AI::activator);
}

void AI::Awake()
{
    if (!_character)
    {
        sf::core::Transform* parent = GetTransform().GetParent();
        _character = parent != nullptr ? &parent->GetGameObject() : &GetGameObject();
    }
    // This is the controller's own position at wake-up, not that of the body.
    _spawnPos = GetTransform().GetPosition();
    _animator = GetGameObject().GetComponentInParent<sf::anim::Animator>();
    _sight = GetGameObject().GetComponentInParent<AISight>();
    _motor = _character->GetComponent<IMovementMotor>();
    _weapon = _character->GetComponent<IWeapon>();
    _agent = _character->GetComponent<sf::nav::NavMeshAgent>();
    _notice = GetGameObject().GetComponent<SensingSphere>();
}

// The droid starts in the lost-track behaviour. The activator's object is switched on last,
// because its OnEnable can park the droid and switch the body off.
void AI::Start()
{
    if (behaviourOnLostTrack)
    {
        behaviourOnLostTrack->SetEnabled(true);
    }
    if (behaviourOnSpotted)
    {
        behaviourOnSpotted->SetEnabled(false);
    }
    if (activator)
    {
        activator->GetGameObject().SetActive(true);
    }
}

// Leaves both behaviours off until OnSpotted or OnLostTrack picks one. Clearing the flag makes a
// player who is still in range count as newly arrived once the controller runs again.
void AI::OnDisable()
{
    _playerInNotice = false;
    if (behaviourOnSpotted)
    {
        behaviourOnSpotted->SetEnabled(false);
    }
    if (behaviourOnLostTrack)
    {
        behaviourOnLostTrack->SetEnabled(false);
    }
}

// The player coming into the notice range is spotted; one who stays there is not spotted again.
void AI::Update()
{
    sf::core::Transform* target = player();
    // A player who is switched off counts as outside, so one switched on again within the range is
    // spotted anew.
    const bool inside = _notice && target != nullptr && target->GetGameObject().IsActiveInHierarchy() &&
                        _notice->Contains(target->GetGameObject());
    if (inside && !_playerInNotice)
    {
        OnSpotted();
    }
    _playerInNotice = inside;
}

sf::core::Transform* AI::character() const
{
    return _character ? &_character->GetTransform() : nullptr;
}
sf::anim::Animator* AI::animator() const
{
    return _animator.Get();
}
AISight* AI::sight() const
{
    return _sight.Get();
}
sf::nav::NavMeshAgent* AI::agent() const
{
    return _agent.Get();
}

// The player is held by the sight alone, so the controller and the sight cannot disagree; without
// a sight there is no player and the setter does nothing.
sf::core::Transform* AI::player() const
{
    return _sight ? _sight->player() : nullptr;
}

void AI::player(sf::core::Transform* value)
{
    if (_sight)
    {
        _sight->player(value);
    }
}

void AI::Activate(bool active)
{
    if (_animator)
    {
        _animator->SetBool("active", active);
    }
}

bool AI::IsActive() const
{
    return _animator && _animator->GetBool("active");
}

bool AI::InState(std::string_view state) const
{
    return _animator && _animator->GetCurrentAnimatorStateInfo(0).IsName(state);
}

bool AI::IsReady() const
{
    return InState("Base Layer.Active");
}
bool AI::IsOffline() const
{
    return InState("Base Layer.Inactive");
}
bool AI::IsAttacking() const
{
    return behaviourOnSpotted && behaviourOnSpotted->IsEnabled();
}
bool AI::IsReturning() const
{
    return behaviourOnLostTrack && behaviourOnLostTrack->IsEnabled();
}
bool AI::CanSeePlayer() const
{
    return _sight && _sight->playerVisible();
}

// The droid is switched on before the early return, so one that already attacks but whose animator
// is inactive still wakes.
void AI::OnSpotted()
{
    if (!IsActive())
    {
        Activate(true);
    }
    if (IsAttacking())
    {
        return;
    }
    if (behaviourOnSpotted)
    {
        behaviourOnSpotted->SetEnabled(true);
    }
    if (behaviourOnLostTrack)
    {
        behaviourOnLostTrack->SetEnabled(false);
    }
}

// The animator's "active" bool is left alone, so losing the player does not switch the droid off.
void AI::OnLostTrack()
{
    if (IsReturning())
    {
        return;
    }
    if (behaviourOnLostTrack)
    {
        behaviourOnLostTrack->SetEnabled(true);
    }
    if (behaviourOnSpotted)
    {
        behaviourOnSpotted->SetEnabled(false);
    }
}

} // namespace Boltforge::IronMites
