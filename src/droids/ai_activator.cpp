/*
 * Watches for the player crossing the edge of a sphere and swaps parent and child between the
 * activator and the droid's body. The activator has to end up outside the body it switches off, or
 * its own Update could not notice the player's return.
 */
#include "droids/ai_activator.h"

#include "droids/sensing_sphere.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Boltforge::IronMites
{
namespace
{
constexpr float kActiveRadiusScale = 1.1f;
} // namespace

SF_DEFINE_CLASS(AIActivator)

void AIActivator::Describe(Builder& /*c*/) {}

bool AIActivator::IsParked() const
{
    return targetCharacter && targetCharacter->GetTransform().GetParent() == &GetTransform();
}

void AIActivator::OnEnable()
{
    // Done once only: after a swap the parent is no longer the body, and the radius may be the
    // enlarged one.
    if (!initialised)
    {
        initialised = true;
        sf::core::Transform* parent = GetTransform().GetParent();
        targetCharacter = parent != nullptr ? &parent->GetGameObject() : nullptr;
        sphereCollider = GetGameObject().GetComponent<SensingSphere>();
        activeRadius = sphereCollider ? sphereCollider->radius : 0.0f;
    }
    if (!sphereCollider)
    {
        return;
    }
    playerInside = PlayerInside();
    if (!playerInside)
    {
        Deactivate();
    }
}

// The player coming into the sphere wakes a parked droid; the player leaving it parks the droid.
void AIActivator::Update()
{
    if (!sphereCollider)
    {
        return;
    }
    const bool inside = PlayerInside();
    if (inside && !playerInside && IsParked())
    {
        Activate();
    }
    else if (!inside && playerInside)
    {
        Deactivate();
    }
    playerInside = inside;
}

bool AIActivator::PlayerInside()
{
    const sf::core::GameObject* found = ActivePlayer(*this, player);
    return found != nullptr && sphereCollider->Contains(*found);
}

void AIActivator::Activate()
{
    if (!targetCharacter)
    {
        return;
    }
    sf::core::Transform& body = targetCharacter->GetTransform();
    // The body must leave the activator before the activator goes under it, or each would be the
    // other's parent.
    body.SetParent(GetTransform().GetParent());
    targetCharacter->SetActive(true);
    GetTransform().SetParent(&body);
    if (sphereCollider)
    {
        // Scaled from the stored radius, so repeated swaps do not add up: 10 becomes 11 each time.
        sphereCollider->radius = activeRadius * kActiveRadiusScale;
    }
}

void AIActivator::Deactivate()
{
    if (!targetCharacter || IsParked())
    {
        return;
    }
    sf::core::Transform& body = targetCharacter->GetTransform();
    // The same swap backwards, so here the activator moves out first.
    GetTransform().SetParent(body.GetParent());
    body.SetParent(&GetTransform());
    targetCharacter->SetActive(false);
    if (sphereCollider)
    {
        sphereCollider->radius = activeRadius;
    }
}

} // namespace Boltforge::IronMites
