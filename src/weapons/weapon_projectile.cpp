#include "weapons/weapon_projectile.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "weapons/damage_manager.h"

#include <algorithm>
#include <vector>

namespace sf::weapons
{

SF_DEFINE_CLASS(WeaponProjectile)

void WeaponProjectile::Describe(Builder& c)
{
    c.Field("Damage", &WeaponProjectile::Damage);
    c.Field("Speed", &WeaponProjectile::Speed);
    c.Field("LifeTime", &WeaponProjectile::LifeTime);
    c.Field("Explosive", &WeaponProjectile::Explosive);
    c.Field("ExplosionRadius", &WeaponProjectile::ExplosionRadius);
    c.Field("Explosion", &WeaponProjectile::Explosion);
}

void WeaponProjectile::Start()
{
    if (auto* body = GetGameObject().GetComponent<physics::Rigidbody>())
    {
        body->SetVelocity(GetTransform().Forward() * Speed);
    }
    Destroy(GetGameObject(), LifeTime);
}

void WeaponProjectile::OnCollisionEnter(const physics::Collision& collision)
{
    core::GameObject* hit = collision.gameObject;
    if (m_spent || hit == nullptr || hit->CompareTag("Particle") || hit->CompareTag(GetGameObject().GetTag()))
    {
        return;
    }
    if (auto* damage = hit->GetComponent<DamageManager>())
    {
        damage->ApplyDamage(Damage);
    }
    Explode(hit);
}

void WeaponProjectile::Explode(core::GameObject* hit)
{
    m_spent = true;
    const core::Vec3 at = GetTransform().GetPosition();
    if (Explosive)
    {
        if (auto* physics = GetEngine().GetSubsystem<physics::PhysicsSystem>())
        {
            // One hit per object, however many of its colliders the blast touches.
            std::vector<DamageManager*> reached;
            for (physics::Collider* collider : physics->OverlapSphere(at, ExplosionRadius))
            {
                auto* damage = collider->GetGameObject().GetComponent<DamageManager>();
                if (damage != nullptr && &damage->GetGameObject() != hit &&
                    std::find(reached.begin(), reached.end(), damage) == reached.end())
                {
                    reached.push_back(damage);
                }
            }
            for (DamageManager* damage : reached)
            {
                damage->ApplyDamage(Damage);
            }
        }
    }
    if (Explosion)
    {
        (void)Instantiate(*Explosion, at, core::QuatIdentity());
    }
    Destroy(GetGameObject());
}

} // namespace sf::weapons
