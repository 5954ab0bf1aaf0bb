#include "droids/ai_activator.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sphere_collider.h"

#include <algorithm>

namespace Boltforge::IronMites
{
namespace
{
constexpr float kActiveRadiusScale = 1.1f;

bool IsPlayer(const sf::physics::Collider& collider)
{
    return collider.GetGameObject().CompareTag("Player");
}
} // namespace

SF_DEFINE_CLASS(AIActivator)

void AIActivator::Describe(Builder& /*c*/) {}

bool AIActivator::IsParked() const
{
    return targetCharacter && targetCharacter->GetTransform().GetParent() == &GetTransform();
}

void AIActivator::OnEnable()
{
    if (!initialised)
    {
        initialised = true;
        sf::core::Transform* parent = GetTransform().GetParent();
        targetCharacter = parent != nullptr ? &parent->GetGameObject() : nullptr;
        sphereCollider = GetGameObject().GetComponent<sf::physics::SphereCollider>();
        activeRadius = sphereCollider ? sphereCollider->GetRadius() : 0.0f;
    }
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    if (!sphereCollider || physics == nullptr)
    {
        return;
    }
    const sf::core::Transform& t = GetTransform();
    const auto hits = physics->OverlapSphere(t.TransformPoint(sphereCollider->GetCenter()), sphereCollider->GetRadius(),
                                             {.triggers = sf::physics::TriggerQuery::Ignore});
    if (std::none_of(hits.begin(), hits.end(), [](const sf::physics::Collider* c) { return IsPlayer(*c); }))
    {
        Deactivate();
    }
}

void AIActivator::OnTriggerEnter(sf::physics::Collider& other)
{
    if (IsPlayer(other) && IsParked())
    {
        Activate();
    }
}

void AIActivator::OnTriggerExit(sf::physics::Collider& other)
{
    if (IsPlayer(other))
    {
        Deactivate();
    }
}

void AIActivator::Activate()
{
    if (!targetCharacter)
    {
        return;
    }
    sf::core::Transform& body = targetCharacter->GetTransform();
    body.SetParent(GetTransform().GetParent());
    targetCharacter->SetActive(true);
    GetTransform().SetParent(&body);
    if (sphereCollider)
    {
        sphereCollider->SetRadius(activeRadius * kActiveRadiusScale);
    }
}

void AIActivator::Deactivate()
{
    if (!targetCharacter || IsParked())
    {
        return;
    }
    sf::core::Transform& body = targetCharacter->GetTransform();
    GetTransform().SetParent(body.GetParent());
    body.SetParent(&GetTransform());
    targetCharacter->SetActive(false);
    if (sphereCollider)
    {
        sphereCollider->SetRadius(activeRadius);
    }
}

} // namespace Boltforge::IronMites
