/*
 * Fires all barrels in one volley. FireSequence waits briefly, lights the flash, runs FireBarrel
 * for each barrel, calls FinishFiring, and then darkens the light and lets the smoke run out.
 * FireBarrel shows the effects first and casts its ray afterwards, so a barrel without a muzzle
 * point still smokes and flashes. OnCreated must come before the first volley, because it fills
 * the particle lists and the hit pool that the shots draw on.
 */
#include "droids/gatling_weapon_ai.h"

#include "droids/damage.h"
#include "droids/health.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"

#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{
namespace
{
constexpr int kHitEffects = 20;
} // namespace

void GunBarrel::Prepare()
{
    shellsSubParticles.clear();
    if (muzzle)
    {
        for (sf::render::ParticleSystem* p :
             muzzle->GetGameObject().GetComponentsInChildren<sf::render::ParticleSystem>(true))
        {
            shellsSubParticles.emplace_back(p);
        }
    }
}

void GunBarrel::ShowShot()
{
    if (smoke)
    {
        smoke->GetGameObject().SetActive(true);
        smoke->GetDesc().looping = true;
        if (!smoke->IsPlaying())
        {
            smoke->Play();
        }
    }
    if (!muzzle)
    {
        return;
    }
    // The first shot switches the muzzle object on; later shots find it active and add one
    // particle to each collected system instead.
    if (muzzle->GetGameObject().IsActiveSelf())
    {
        for (auto& particles : shellsSubParticles)
        {
            if (particles)
            {
                particles->Emit(1);
            }
        }
    }
    else
    {
        muzzle->GetGameObject().SetActive(true);
    }
}

void GunBarrel::StopSmoke()
{
    if (smoke)
    {
        smoke->GetDesc().looping = false;
    }
}

SF_DEFINE_CLASS(GatlingWeaponAI)

void GatlingWeaponAI::Describe(Builder& c)
{
    c.Field("damagePerShot", &GatlingWeaponAI::damagePerShot);
    c.Field("offset", &GatlingWeaponAI::offset);
    c.Field("hitParticles", &GatlingWeaponAI::hitParticles);
    c.Field("fireLight", &GatlingWeaponAI::fireLight);
}

void GatlingWeaponAI::OnCreated()
{
    for (GunBarrel& barrel : barrels)
    {
        barrel.Prepare();
    }
    if (hitParticles)
    {
        hits = SmallObjectPool(GetEngine(), *hitParticles, kHitEffects);
    }
}

sf::core::Sequence GatlingWeaponAI::FireSequence()
{
    co_await sf::core::wait(0.02f);
    if (fireLight)
    {
        fireLight->SetIntensity(GetRandom().Range(2.0f, 4.0f));
    }
    for (GunBarrel& barrel : barrels)
    {
        FireBarrel(barrel);
    }
    // Called before the last wait, so the fading light and smoke do not hold it back.
    FinishFiring();
    co_await sf::core::wait(0.1f);
    if (fireLight)
    {
        fireLight->SetIntensity(0.0f);
    }
    for (GunBarrel& barrel : barrels)
    {
        barrel.StopSmoke();
    }
}

void GatlingWeaponAI::FireBarrel(GunBarrel& barrel)
{
    barrel.ShowShot();
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    if (!barrel.barrel || physics == nullptr)
    {
        return;
    }
    const sf::core::Transform& from = barrel.barrel->GetTransform();
    sf::core::Vec3 spread = GetRandom().InsideUnitSphere();
    // Normalising a zero vector would give NaN, so a zero spread is kept and the ray goes straight
    // ahead.
    spread = glm::dot(spread, spread) > 0.0f ? glm::normalize(spread) : spread;
    // The deviation has the length of offset: at 0.01 the ray strays by at most about 0.57
    // degrees, or 1 metre at 100 metres.
    const sf::core::Vec3 direction = glm::normalize(from.Forward() + spread * offset);
    const auto hit = physics->Raycast(from.GetPosition(), direction, rangeMax(),
                                      {.triggers = sf::physics::TriggerQuery::Ignore, .ignore = OwnBody()});
    if (!hit)
    {
        return;
    }
    if (IHealth* health = HealthOn(hit->collider->GetGameObject()))
    {
        // The record carries the weapon's own forward axis, not the barrel's spread direction, so
        // the hit reaction does not jitter with the spread.
        health->OnDamage(DamageInfo(DamageType::Bullet, damagePerShot, GetTransform().Forward(), *hit));
    }
    if (sf::core::GameObject* effect = hits.Get())
    {
        effect->GetTransform().SetPositionAndRotation(hit->point, sf::core::LookRotation(hit->normal));
        effect->SetActive(true);
    }
}

} // namespace Boltforge::IronMites
