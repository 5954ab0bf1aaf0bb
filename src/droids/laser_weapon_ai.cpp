/*
 * Draws timed laser rays and burns what they touch. The weapon creates one inactive ray under each
 * origin and, to fire, switches them all on; it then waits until the first ray is off and the
 * cooldown has passed before it calls FinishFiring. While a ray runs, UpdateRay casts from its
 * origin, damages the hit object, moves the hit effect there and sets the line's end in the ray's
 * local space.
 */
#include "droids/laser_weapon_ai.h"

#include "droids/damage.h"
#include "droids/health.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace Boltforge::IronMites
{
namespace
{
using sf::core::Vec3;

// A miss is drawn 100 long, but the cast reaches much farther, so a hit at 300 is drawn 300 long.
constexpr float kMissLength = 100.0f;
constexpr float kUnlimited = 1.0e6f;
} // namespace

SF_DEFINE_CLASS(LaserRayFX)

void LaserRayFX::Describe(Builder& c)
{
    c.Field("laserTipParticle", &LaserRayFX::laserTipParticle);
    c.Field("laserMainLight", &LaserRayFX::laserMainLight);
    c.Field("length", &LaserRayFX::length);
    c.Field("width", &LaserRayFX::width);
    c.Field("damage", &LaserRayFX::damage);
    c.Field("damageInterval", &LaserRayFX::damageInterval);
    c.Field("hitTemplate", &LaserRayFX::hitTemplate);
}

void LaserRayFX::OnSwitchedOn()
{
    if (!ren)
    {
        ren = GetGameObject().GetComponent<sf::render::LineRenderer>();
    }
    if (laserTipParticle)
    {
        laserTipParticle->GetGameObject().SetActive(true);
    }
    if (ren)
    {
        ren->SetStartColor(startColor.Evaluate(0.0f));
        ren->SetEndColor(endColor.Evaluate(0.0f));
    }
    UpdateRay();
    nextDamageTime = Time().time;
}

void LaserRayFX::OnSwitchedOff()
{
    // Only the reference is dropped, not the object; the next hit creates a new effect.
    hitEffect = nullptr;
    if (laserTipParticle)
    {
        laserTipParticle->GetGameObject().SetActive(false);
    }
}

void LaserRayFX::UpdateAnimation(float runTime)
{
    UpdateRay();
    if (ren)
    {
        ren->SetStartColor(startColor.Evaluate(runTime));
        ren->SetEndColor(endColor.Evaluate(runTime));
        // The curve scales the width, not the length: 0.35 at a factor of 0.5 gives 0.175.
        ren->SetWidth(width * lengthAnimation.Evaluate(runTime));
    }
    if (laserMainLight)
    {
        laserMainLight->SetColor(Vec3(startColor.Evaluate(runTime)));
    }
}

void LaserRayFX::UpdateRay()
{
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    const sf::core::Transform& t = GetTransform();
    const auto* ownBody = GetGameObject().GetComponentInParent<sf::physics::Rigidbody>();
    const auto hit = physics != nullptr
                         ? physics->Raycast(t.GetPosition(), t.Forward(), kUnlimited,
                                            {.triggers = sf::physics::TriggerQuery::Ignore, .ignore = ownBody})
                         : std::nullopt;
    // The end point is local, so the distance, measured in world space, fits only while the ray's
    // transform is unscaled.
    Vec3 end(0.0f, 0.0f, kMissLength);
    if (hit)
    {
        end = Vec3(0.0f, 0.0f, hit->distance);
        sf::core::GameObject& hitObject = hit->collider->GetGameObject();
        ApplyDamage(hitObject);
        const sf::core::Quat facing = sf::core::LookRotation(hit->normal, Vec3(0.0f, 1.0f, 0.0f));
        if (!hitEffect && hitTemplate)
        {
            hitEffect = &Instantiate(*hitTemplate, hit->point, facing);
        }
        else if (hitEffect)
        {
            hitEffect->GetTransform().SetPositionAndRotation(hit->point, facing);
        }
        if (hitEffect)
        {
            // Set again at each hit, since the ray may have swept onto another object; the effect
            // then moves with what it touches.
            hitEffect->GetTransform().SetParent(&hitObject.GetTransform());
        }
    }
    else
    {
        hitEffect = nullptr;
    }
    if (ren)
    {
        ren->SetUseWorldSpace(false);
        ren->SetPositionCount(2);
        ren->SetPosition(0, Vec3(0.0f));
        ren->SetPosition(1, end);
    }
    if (laserTipParticle)
    {
        laserTipParticle->GetTransform().SetPosition(t.TransformPoint(end));
    }
}

void LaserRayFX::ApplyDamage(sf::core::GameObject& hitObject)
{
    IHealth* health = HealthOn(hitObject);
    // One deadline serves the whole ray, whatever it touches. With an interval of 0.5, damage at
    // 2.0 blocks the ray until after 2.5, even for another target.
    if (health == nullptr || Time().time <= nextDamageTime)
    {
        return;
    }
    health->OnDamage(DamageInfo(DamageType::Laser, damage, GetTransform().Forward()));
    nextDamageTime = Time().time + damageInterval;
}

SF_DEFINE_CLASS(LaserWeaponAI)

void LaserWeaponAI::Describe(Builder& c)
{
    c.Field("laserTemplate", &LaserWeaponAI::laserTemplate);
}

void LaserWeaponAI::OnCreated()
{
    if (!laserTemplate)
    {
        return;
    }
    for (const auto& origin : laserTransforms)
    {
        if (!origin)
        {
            continue;
        }
        sf::core::Transform& at = origin->GetTransform();
        sf::core::GameObject& ray = Instantiate(*laserTemplate, at.GetPosition(), at.GetRotation(), &at);
        ray.SetActive(false);
        laserRays.emplace_back(&ray);
    }
}

sf::core::Sequence LaserWeaponAI::FireSequence()
{
    for (auto& ray : laserRays)
    {
        if (ray)
        {
            ray->SetActive(true);
        }
    }
    // The first ray stands for all of them, as they share one template and start together. An
    // empty list or an empty first reference ends the wait at once.
    while (!laserRays.empty() && laserRays.front() && laserRays.front()->IsActiveSelf())
    {
        co_await sf::core::next_frame();
    }
    co_await sf::core::wait(cooldown);
    FinishFiring();
}

} // namespace Boltforge::IronMites
