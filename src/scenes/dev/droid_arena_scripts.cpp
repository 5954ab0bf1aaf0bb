#include "scenes/dev/droid_arena_scripts.h"

#include "droids/damage.h"
#include "droids/health.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace sf::scenes::dev
{

SF_DEFINE_CLASS(BlastDamage)

void BlastDamage::Describe(Builder& c)
{
    c.Field("damage", &BlastDamage::damage);
    c.Field("radius", &BlastDamage::radius);
}

void BlastDamage::Start()
{
    const physics::PhysicsSystem* physics = physics::GetPhysics(GetEngine());
    if (physics == nullptr)
    {
        return;
    }
    namespace droids = Boltforge::IronMites;
    const core::Vec3 centre = GetTransform().GetPosition();
    std::vector<droids::IHealth*> hurt;
    for (physics::Collider* collider :
         physics->OverlapSphere(centre, radius, {.triggers = physics::TriggerQuery::Ignore}))
    {
        droids::IHealth* health = droids::HealthOn(collider->GetGameObject());
        if (health == nullptr || std::find(hurt.begin(), hurt.end(), health) != hurt.end())
        {
            continue;
        }
        hurt.push_back(health);
        core::Vec3 away = collider->GetTransform().GetPosition() - centre;
        away = glm::dot(away, away) > 0.0f ? glm::normalize(away) : core::Vec3(0.0f, 1.0f, 0.0f);
        health->OnDamage(droids::DamageInfo(droids::DamageType::Explosion, damage, away));
    }
}

} // namespace sf::scenes::dev
