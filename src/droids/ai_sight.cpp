/*
 * Answers whether a droid sees or hears the player, and where the player is. The player setter
 * looks up the collider, rigidbody and health together, and the queries work from these kept
 * references. Seeing takes two steps: LookAtPlayer does the tests of range and angle and prepares
 * a ray, and playerVisible has SightRays judge it. Enabled sights are joined to SightRays and
 * leave it when disabled.
 */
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

void AISight::OnEnable()
{
    SightRays::Join(*this);
}

void AISight::OnDisable()
{
    SightRays::Leave(*this);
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
    // ActivePlayer works on a copy, so a change goes through the setter and the collider,
    // rigidbody and health change with the player. When no player is found, the old one stays.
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
    // IHealth is an interface, so it is cast across to Component to fit the reference;
    // IsPlayerDead casts it back.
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

AISight::Look AISight::LookAtPlayer()
{
    if (!playerCollider || !_player)
    {
        return {};
    }
    sf::core::Transform& eye = Eye();
    if (!Sight::IsVisible(ColliderBounds(*playerCollider), eye, FOV, rangeMin, rangeMax))
    {
        return {};
    }
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    const Vec3 origin = eye.GetPosition();
    // Towards the middle of the player's collider: the player's forms stand with their origin on the road, and a
    // line to it would run along the ground and be blocked by it.
    const Vec3 toPlayer = playerCenter() - origin;
    const float distance = glm::length(toPlayer);
    // An eye exactly at the player's centre counts as seeing, and leaving here avoids dividing by
    // zero. At any other distance a missing physics system means not visible.
    if (physics == nullptr || distance <= 0.0f)
    {
        return {.visible = distance <= 0.0f, .ray = std::nullopt};
    }
    // The ray ends at the player's centre, so nothing behind the player matters. An offset of (3,
    // 0, 4) gives distance 5 and direction (0.6, 0, 0.8).
    return {.ray = sf::physics::ColliderRay{.origin = origin,
                                            .direction = toPlayer / distance,
                                            .maxDistance = distance,
                                            .query = {.triggers = sf::physics::TriggerQuery::Ignore}},
            .player = _player.Get()};
}

bool AISight::playerVisible()
{
    const Look look = LookAtPlayer();
    if (!look.ray)
    {
        return look.visible;
    }
    // A ray is only made when physics exists, so the dereference holds.
    return SightRays::MeetsPlayerFirst(*this, *sf::physics::GetPhysics(GetEngine()), *look.ray, *look.player);
}

Vec3 AISight::playerCenter() const
{
    if (playerCollider)
    {
        return ColliderBounds(*playerCollider).center;
    }
    // With no player at all this is the eye itself, which makes playerDirection zero.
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
    // Squares are compared to save the root, and the edge is outside: at range 10, an offset of
    // (6, 0, 8) is not heard.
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
    // Shortens the way by offset along the ground and keeps the height: d = (3, 1, 4) with offset
    // 2 gives (1.8, 1, 2.4). An offset beyond the horizontal distance points back, and a player
    // straight above or below leaves d unchanged.
    return length > 0.0f ? d - offset * (h / length) : d;
}

} // namespace Boltforge::IronMites
