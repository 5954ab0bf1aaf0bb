#include "scenes/city_droids_damage.h"

#include "droids/health.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "player/robo_transform_controler_kr41.h"
#include "weapons/damage_manager.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/weapon_projectile.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <optional>

namespace sf::scenes
{
namespace
{

namespace droids = Boltforge::IronMites;

// What a touching object of the player's does to a droid: a rocket or a launcher projectile; nothing else.
std::optional<float> PlayerShotDamage(const core::GameObject& shot)
{
    if (const auto* projectile = shot.GetComponent<weapons::WeaponProjectile>())
    {
        return static_cast<float>(projectile->Damage);
    }
    if (shot.GetComponent<weapons::RocketColisionChecker>() != nullptr)
    {
        return DroidWeaponTarget::kRocketDamage;
    }
    return std::nullopt;
}

// The way a hit travels from where it came to where it lands; straight down when the two meet.
core::Vec3 TravelTo(const core::Vec3& at, const core::Vec3& from)
{
    const core::Vec3 travel = at - from;
    return glm::dot(travel, travel) > 0.0f ? glm::normalize(travel) : core::Vec3(0.0f, -1.0f, 0.0f);
}

} // namespace

SF_DEFINE_CLASS(PlayerDroidDamage)

void PlayerDroidDamage::Describe(Builder& /*c*/) {}

bool PlayerDroidDamage::Dead() const
{
    const auto* hitPoints = GetGameObject().GetComponent<weapons::DamageManager>();
    return hitPoints != nullptr && !hitPoints->IsArmed();
}

void PlayerDroidDamage::Dead(bool dead)
{
    auto* hitPoints = GetGameObject().GetComponent<weapons::DamageManager>();
    if (dead && hitPoints != nullptr && hitPoints->HP > 0)
    {
        hitPoints->ApplyDamage(hitPoints->HP);
    }
}

void PlayerDroidDamage::OnDamage(const droids::DamageInfo& damage)
{
    auto* hitPoints = GetGameObject().GetComponent<weapons::DamageManager>();
    if (hitPoints == nullptr || !(damage.amount > 0.0f))
    {
        return;
    }
    // Droid weapons deal fractions (a gatling's spray, a laser's ticks); hit points are whole.
    const float owed = m_fraction + damage.amount;
    const float whole = std::floor(owed);
    m_fraction = owed - whole;
    if (whole >= 1.0f)
    {
        hitPoints->ApplyDamage(static_cast<int>(std::fmin(whole, 1.0e6f)));
    }
}

SF_DEFINE_CLASS(DroidWeaponTarget)

void DroidWeaponTarget::Describe(Builder& /*c*/) {}

void DroidWeaponTarget::OnCollisionEnter(const physics::Collision& collision)
{
    droids::IHealth* health = droids::HealthOn(GetGameObject());
    const std::optional<float> amount = PlayerShotDamage(*collision.gameObject);
    if (health == nullptr || !amount)
    {
        return;
    }
    // The shot strikes the droid: a hit of its own, which a part passes on to the droid (a blast would not be).
    const core::Vec3 from = collision.gameObject->GetTransform().GetPosition();
    droids::DamageInfo damage(droids::DamageType::Bullet, *amount, TravelTo(GetTransform().GetPosition(), from));
    damage.point = collision.contacts.empty() ? from : collision.contacts.front().point;
    health->OnDamage(damage);
}

void DroidWeaponTarget::OnBlast(int damage, const core::Vec3& centre)
{
    droids::IHealth* health = droids::HealthOn(GetGameObject());
    if (health == nullptr || damage <= 0)
    {
        return;
    }
    droids::DamageInfo blast(droids::DamageType::Explosion, static_cast<float>(damage),
                             TravelTo(GetTransform().GetPosition(), centre));
    blast.point = centre;
    health->OnDamage(blast);
}

// A droid's death switches its body off as its debris takes over: that is when it counts.
void DroidWeaponTarget::OnDisable()
{
    const auto* health = GetGameObject().GetComponent<droids::DroidHealth>();
    if (health != nullptr && health->dead && !m_counted)
    {
        m_counted = true;
        ++player::RoboTransformControler_KR41::carshitcount;
    }
}

} // namespace sf::scenes
