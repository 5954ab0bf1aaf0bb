/*
 * Flies a pooled projectile from activation to explosion and back to inactive. Each frame moves
 * it, then tests for contact, then checks its age and distance flown; contact or expiry starts the
 * same explosion sequence. The collided flag ends further flight, and activation resets it with
 * the rest of the per-launch state. The homing variant replaces only the movement step and extends
 * activation, so whatever moves the projectile must also add to the shared flown distance.
 */
#include "droids/projectile.h"

#include "droids/sight.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Boltforge::IronMites
{
namespace
{
using sf::core::Vec3;

constexpr float kArmingDistance = 1.0f; // no contact within the first unit of flight
constexpr float kCloseDip = 0.25f;      // how far a homing projectile aims below a target within a unit
} // namespace

SF_DEFINE_CLASS(Projectile)

void Projectile::Describe(Builder& c)
{
    c.Field("speed", &Projectile::speed);
    c.Field("lifeTime", &Projectile::lifeTime);
    c.Field("dist", &Projectile::dist);
    c.Field("damageAmount", &Projectile::damageAmount);
    c.Field("forceAmount", &Projectile::forceAmount);
    c.Field("radius", &Projectile::radius);
    c.Field("explosionTemplate", &Projectile::explosionTemplate);
    c.Field("particleEffect", &Projectile::particleEffect);
}

void Projectile::OnEnable()
{
    tr = &GetTransform();
    rn = GetGameObject().GetComponent<sf::render::MeshRenderer>();
    spawnTime = Time().time;
    lifeDistance = 0.0f;
    collided = false;
    hit = nullptr;
    if (rn)
    {
        rn->SetEnabled(true);
    }
    particles.clear();
    if (particleEffect)
    {
        particleEffect->SetActive(true);
        // Explode turns looping off on these same systems, so a reused projectile needs it back on
        // before they play.
        for (sf::render::ParticleSystem* p : particleEffect->GetComponentsInChildren<sf::render::ParticleSystem>())
        {
            p->GetDesc().looping = true;
            p->Play();
            particles.emplace_back(p);
        }
    }
}

void Projectile::Update()
{
    if (collided)
    {
        return;
    }
    Move();
    TestContact();
    // TestContact may just have started Explode; going on to the expiry check could start it a
    // second time.
    if (collided)
    {
        return;
    }
    // Whichever limit comes first ends the flight: at speed 10 and lifeTime 0.5 that is about 5
    // units, long before a dist of 10000. No collider was hit on this path, so the explosion stays
    // unparented.
    if (Time().time > spawnTime + lifeTime || lifeDistance > dist)
    {
        StartSequence(Explode());
    }
}

void Projectile::Move()
{
    const float step = speed * Time().deltaTime;
    tr->SetPosition(tr->GetPosition() + tr->Forward() * step);
    lifeDistance += step;
}

// Looks for solid colliders around the projectile once it is armed; triggers don't count. When
// several overlap, the last one returned becomes the hit that the explosion is attached to.
void Projectile::TestContact()
{
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    if (lifeDistance < kArmingDistance || physics == nullptr)
    {
        return;
    }
    collided = false;
    for (sf::physics::Collider* c : physics->OverlapSphere(tr->GetPosition(), radius, {.layerMask = ~ignoreLayers}))
    {
        if (!c->IsTrigger())
        {
            hit = c;
            collided = true;
        }
    }
    if (collided)
    {
        StartSequence(Explode());
    }
}

sf::core::Sequence Projectile::Explode()
{
    collided = true;
    if (rn)
    {
        rn->SetEnabled(false);
    }
    // Without looping the particles already emitted can fade out, while the object stays active
    // for the wait below.
    for (auto& p : particles)
    {
        if (p)
        {
            p->GetDesc().looping = false;
        }
    }
    const sf::physics::PhysicsSystem* physics = sf::physics::GetPhysics(GetEngine());
    // The overlap test gives no surface point or normal, so a short ray ahead looks for them. A
    // contact from the side can miss this ray, and the explosion then takes the projectile's own
    // pose.
    const auto impact =
        physics != nullptr
            ? physics->Raycast(tr->GetPosition(), tr->Forward(), radius,
                               {.layerMask = ~ignoreLayers, .triggers = sf::physics::TriggerQuery::Ignore})
            : std::nullopt;
    if (explosionTemplate)
    {
        sf::core::GameObject& explosion =
            impact ? Instantiate(*explosionTemplate, impact->point, sf::core::LookRotation(impact->normal))
                   : Instantiate(*explosionTemplate, tr->GetPosition(), tr->GetRotation());
        // Parenting makes the explosion follow a moving object it struck.
        if (hit)
        {
            explosion.GetTransform().SetParent(&hit->GetTransform());
        }
    }
    while (particleEffect && particleEffect->IsActiveInHierarchy())
    {
        co_await sf::core::next_frame();
    }
    GetGameObject().SetActive(false);
}

SF_DEFINE_CLASS(ProjectileTargetable)

void ProjectileTargetable::Describe(Builder& c)
{
    c.Field("acceleration", &ProjectileTargetable::acceleration);
    c.Field("seekPrecision", &ProjectileTargetable::seekPrecision);
    c.Field("noise", &ProjectileTargetable::noise);
    c.Field("effectRadius", &ProjectileTargetable::effectRadius);
    c.Field("effectDamage", &ProjectileTargetable::effectDamage);
    c.Field("effectForce", &ProjectileTargetable::effectForce);
}

// Starts each launch from rest along the current forward direction, so the launcher must set the
// rotation before switching the object on. The player is looked up again for every launch; without
// one, or without its collider, Move falls back to straight flight at full speed.
void ProjectileTargetable::OnEnable()
{
    Projectile::OnEnable();
    dir = GetTransform().Forward();
    currentSpeed = 0.0f;
    targetObject = FindWithTag("Player");
    targetCollider = targetObject ? targetObject->GetComponent<sf::physics::Collider>() : nullptr;
}

void ProjectileTargetable::Move()
{
    if (!targetObject || !targetCollider)
    {
        Projectile::Move();
        return;
    }
    const float dt = Time().deltaTime;
    // Swings between -0.5 and 0.5, so the aim shifts sideways by at most half of noise: at time
    // 1.25 it is 0.25, which with noise 2 moves the aim 0.5 units to the right.
    const float weave = sf::core::PingPong(Time().time, 1.0f) - 0.5f;
    const Vec3 aim = ColliderBounds(*targetCollider).center + tr->Right() * weave * noise;
    Vec3 w = aim - tr->GetPosition();
    const float m = glm::length(w);
    if (m > 0.0f)
    {
        w /= m;
    }
    if (m < 1.0f)
    {
        w += Vec3(0.0f, -kCloseDip, 0.0f);
    }
    // A target more than 90 degrees off is turned to at half the rate. With dt 0.02 and
    // seekPrecision 1.3, t is 0.052 ahead and 0.026 behind: the share of the remaining turn made
    // this frame.
    const float k = sf::core::Angle(tr->Forward(), w) > 90.0f ? 1.0f : 2.0f;
    const float t = sf::core::Clamp01(k * dt * seekPrecision);
    const sf::core::Quat turn = sf::core::Slerp(sf::core::QuatIdentity(), sf::core::FromToRotation(dir, w), t);
    // Direction and length are blended separately: the turn swings dir, and the factor brings its
    // length towards that of w. The floor on the divisor avoids dividing by zero.
    dir = sf::core::Rotate(turn, dir) * sf::core::Lerp(glm::length(dir), glm::length(w), t) /
          std::max(glm::length(dir), 1e-6f);
    if (glm::dot(dir, dir) > 0.0f)
    {
        tr->SetRotation(sf::core::LookRotation(dir));
    }
    // Closes a share of the gap to speed each frame: from 0 towards 10 with acceleration 1 and dt
    // 0.02 it reaches 0.2, then 0.396. The clamp keeps a long frame from overshooting.
    currentSpeed = sf::core::Lerp(currentSpeed, speed, sf::core::Clamp01(dt * acceleration));
    tr->SetPosition(tr->GetPosition() + dir * currentSpeed * dt);
    lifeDistance += currentSpeed * dt;
}

} // namespace Boltforge::IronMites
