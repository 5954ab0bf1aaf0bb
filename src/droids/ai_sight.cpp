#include "droids/ai_sight.h"

#include "droids/damage.h"
#include "droids/sensing_sphere.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{

using sf::core::Vec3;

SF_DEFINE_CLASS(AISight)

void AISight::Describe(Builder& c)
{
    c.Field("sight", &AISight::sight);
    c.Field("FOV", &AISight::FOV);
    c.Field("rangeMax", &AISight::rangeMax);
    c.Field("rangeMin", &AISight::rangeMin);
    c.Field("hearingRange", &AISight::hearingRange);
    c.Field("targetPosition", &AISight::targetPosition);
    c.Field("lastTargetPosition", &AISight::lastTargetPosition);
}

void AISight::Awake()
{
    if (!sight)
    {
        sight = &GetGameObject();
    }
}

void AISight::Start()
{
    if (sf::core::GameObject* found = FindWithTag("Player"))
    {
        player(&found->GetTransform());
    }
}

void AISight::Update()
{
    sf::core::Ref<sf::core::GameObject> current = _player;
    if (ActivePlayer(*this, current) != _player.Get() && current)
    {
        player(&current->GetTransform());
    }
}

void AISight::player(sf::core::Transform* value)
{
    _player = value != nullptr ? &value->GetGameObject() : nullptr;
    playerCollider = value != nullptr ? value->GetGameObject().GetComponent<sf::physics::Collider>() : nullptr;
    playerRigidbody = value != nullptr ? value->GetGameObject().GetComponent<sf::physics::Rigidbody>() : nullptr;
    playerHealth =
        value != nullptr ? dynamic_cast<sf::core::Component*>(value->GetGameObject().GetComponent<IHealth>()) : nullptr;
}

sf::core::Transform* AISight::player() const
{
    return _player ? &_player->GetTransform() : nullptr;
}

sf::core::Transform& AISight::Eye() const
{
    return sight ? sight->GetTransform() : GetTransform();
}

bool AISight::playerVisible()
{
    if (!playerCollider || !_player)
    {
        return false;
    }
    sf::core::Transform& eye = Eye();
    if (!Sight::IsVisible(ColliderBounds(*playerCollider), eye, FOV, rangeMin, rangeMax))
    {
        return false;
    }
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    const Vec3 origin = eye.GetPosition();
    // Towards the middle of the player's collider: the player's forms stand with their origin on the road, and a
    // line to it would run along the ground and be blocked by it.
    const Vec3 toPlayer = playerCenter() - origin;
    const float distance = glm::length(toPlayer);
    if (physics == nullptr || distance <= 0.0f)
    {
        return distance <= 0.0f;
    }
    const auto hit =
        physics->Raycast(origin, toPlayer / distance, distance, {.triggers = sf::physics::TriggerQuery::Ignore});
    return hit && &hit->collider->GetTransform() == &_player->GetTransform();
}

Vec3 AISight::playerCenter() const
{
    if (playerCollider)
    {
        return ColliderBounds(*playerCollider).center;
    }
    return _player ? _player->GetTransform().GetPosition() : Eye().GetPosition();
}

Vec3 AISight::playerDirection() const
{
    return playerCenter() - Eye().GetPosition();
}

Vec3 AISight::playerDirectionHorizontal() const
{
    Vec3 d = playerDirection();
    d.y = 0.0f;
    return d;
}

Vec3 AISight::playerVelocity() const
{
    return playerRigidbody ? playerRigidbody->GetVelocity() : Vec3(0.0f);
}

bool AISight::CanHearPlayer() const
{
    if (!_player)
    {
        return false;
    }
    const Vec3 d = _player->GetTransform().GetPosition() - Eye().GetPosition();
    return glm::dot(d, d) < hearingRange * hearingRange;
}

bool AISight::IsPlayerDead() const
{
    const auto* health = dynamic_cast<const IHealth*>(playerHealth.Get());
    return health != nullptr && health->Dead();
}

Vec3 AISight::GetPlayerNearestDirection(float offset) const
{
    const Vec3 d = playerDirection();
    const Vec3 h = playerDirectionHorizontal();
    const float length = glm::length(h);
    return length > 0.0f ? d - offset * (h / length) : d;
}

} // namespace Boltforge::IronMites
