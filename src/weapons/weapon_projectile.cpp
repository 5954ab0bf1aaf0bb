/*
 * Launches a projectile at Start and ends it either by timeout or by its first valid contact.
 * OnCollisionEnter filters the contact, damages the object struck and hands over to Explode, which
 * marks the projectile spent, spreads blast damage if it is explosive, shows the effect and
 * removes it.
 */
#include "weapons/weapon_projectile.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "weapons/blast_target.h"
#include "weapons/damage_manager.h"

#include <algorithm>
#include <vector>

namespace sf::weapons
{
namespace
{

// Keeps the list free of nulls and repeats; the linear search relies on lists being short.
template <typename T> void AddOnce(std::vector<T*>& list, T* item)
{
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end())
    {
        list.push_back(item);
    }
}

} // namespace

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
    // This timed removal does not go through Explode, so a projectile that hits nothing vanishes
    // with no blast or effect.
    Destroy(GetGameObject(), LifeTime);
}

void WeaponProjectile::OnCollisionEnter(const physics::Collision& collision)
{
    core::GameObject* hit = collision.gameObject;
    // m_spent stops a second contact from dealing damage again before the object is gone.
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
            std::vector<DamageManager*> hitPoints;
            std::vector<BlastTarget*> targets;
            for (physics::Collider* collider : physics->OverlapSphere(at, ExplosionRadius))
            {
                core::GameObject& object = collider->GetGameObject();
                // The object struck has already lost its hit points in OnCollisionEnter; without
                // this skip a Damage of 20 would cost it 40.
                if (&object == hit)
                {
                    continue;
                }
                AddOnce(hitPoints, object.GetComponent<DamageManager>());
                // A part's collider may sit below the object that takes the blast.
                AddOnce(targets, object.GetComponentInParent<BlastTarget>());
            }
            // Damage is dealt only after the scan has ended, so what the receivers do cannot
            // disturb the loop over colliders.
            for (DamageManager* damage : hitPoints)
            {
                damage->ApplyDamage(Damage);
            }
            for (BlastTarget* target : targets)
            {
                target->OnBlast(Damage, at);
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
