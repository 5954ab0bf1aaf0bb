#pragma once
// AISight: what a droid sees and hears of the player (the object tagged "Player", found at start with its collider,
// rigid body and health, and found again when it is switched off: the player's machine changes form, and each form is
// its own object). The player is visible inside the view cone and range with a clear line of sight. Main thread only.

#include "droids/sight.h"
#include "droids/sight_rays.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::physics
{
class Rigidbody;
}

namespace Boltforge::IronMites
{

class IHealth;

/// A droid's eyes and ears.
class AISight final : public sf::core::Script
{
    SF_CLASS(AISight, sf::core::Script)

  public:
    sf::core::Ref<sf::core::GameObject> sight; ///< The eye; the sight's own object when unset.
    float FOV = 110.0f;
    float rangeMax = 1000.0f;
    float rangeMin = 0.0f;
    float hearingRange = 30.0f;
    sf::core::Vec3 targetPosition{0.0f};
    sf::core::Vec3 lastTargetPosition{0.0f};

    sf::core::Transform* player() const;
    void player(sf::core::Transform* value);

    bool playerVisible();
    bool CanSeePlayer() { return playerVisible(); }
    sf::core::Vec3 playerCenter() const;
    sf::core::Vec3 playerDirection() const;
    sf::core::Vec3 playerDirectionHorizontal() const;
    sf::core::Vec3 playerVelocity() const;
    bool CanHearPlayer() const;
    /// The player health's `Dead`; false when the player has no health.
    bool IsPlayerDead() const;
    /// `playerDirection` shortened horizontally by `offset`.
    sf::core::Vec3 GetPlayerNearestDirection(float offset) const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    friend struct SightRays;

    // How a look at the player is answered: by `visible` alone, or by the ray from the eye to the player.
    struct Look
    {
        bool visible = false;
        std::optional<sf::physics::ColliderRay> ray;
        const sf::core::GameObject* player = nullptr;
    };

    sf::core::Transform& Eye() const;
    Look LookAtPlayer();

    sf::core::Ref<sf::physics::Collider> playerCollider;
    sf::core::Ref<sf::physics::Rigidbody> playerRigidbody;
    sf::core::Ref<sf::core::Component> playerHealth; // the player's IHealth, may be absent
    sf::core::Ref<sf::core::GameObject> _player;
    SightLineMemo m_line;
};

} // namespace Boltforge::IronMites
