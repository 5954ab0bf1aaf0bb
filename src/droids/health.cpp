/*
 * Keeps hit points and turns damage into a hit reaction, a flash, regeneration and death. Direct
 * hits enter through OnDamage, hits on parts through OnComponentDamage, and both end in
 * ApplyDamage. The component's enabled flag doubles as the regeneration switch: Awake clears it,
 * damage sets it when there is a regenerateSpeed, and full health or death clears it again. A part
 * keeps its own points as well.
 */
#include "droids/health.h"

#include "droids/ai.h"
#include "droids/droid_destroyer.h"
#include "engine/anim/animator.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Boltforge::IronMites
{
namespace
{
constexpr float kQuietSecondsBeforeRegeneration = 3.0f;
} // namespace

SF_DEFINE_CLASS(Health)

void Health::Describe(Builder& c)
{
    c.Field("maxHealth", &Health::maxHealth);
    c.Field("health", &Health::health);
    c.Field("regenerateSpeed", &Health::regenerateSpeed);
    c.Field("invincible", &Health::invincible);
    c.Field("dead", &Health::dead);
    c.Field("useMaterial", &Health::useMaterial);
}

void Health::Awake()
{
    animator = GetGameObject().GetComponent<sf::anim::Animator>();
    SetEnabled(false);
    if (useMaterial)
    {
        material.Take(GetGameObject(), false);
    }
    // Decided once, here: with a part below, OnDamage refuses direct hits and damage has to come
    // through the parts.
    componentBased = GetGameObject().GetComponentInChildren<ComponentHealth>() != nullptr;
}

void Health::OnEnable()
{
    StartSequence(Regenerate());
    OnComponentEnabled();
}

void Health::OnDamage(const DamageInfo& damage)
{
    if (invincible || dead || damage.amount <= 0.0f || componentBased)
    {
        return;
    }
    ApplyDamage(damage);
}

void Health::OnComponentDamage(const DamageInfo& damage)
{
    ApplyDamage(damage);
}

void Health::ApplyDamage(const DamageInfo& damage)
{
    health -= damage.amount;
    lastDamageTime = Time().time;
    if (animator != nullptr)
    {
        const Vec3 local = GetTransform().InverseTransformDirection(damage.direction);
        // The direction is turned into the droid's own axes and flattened: a blow travelling along
        // its forward axis gives X 0 and Y 1, as local z feeds damageDirY.
        animator->SetFloat("damageDirX", local.x);
        animator->SetFloat("damageDirY", local.z);
        animator->SetTrigger("damage");
    }
    // Two flashes would write the same colour in turn, so the old one ends first.
    StopSequence(materialDamageSequence);
    if (GetGameObject().IsActiveInHierarchy())
    {
        materialDamageSequence = StartSequence(Boltforge::Utils::DamageFlash(*this, material, damageUpdateSpeed));
    }
    if (regenerateSpeed > 0.0f)
    {
        SetEnabled(true);
    }
    if (health <= 0.0f)
    {
        // The points are clamped and dead is set before OnDeath, so an override sees the final
        // state: 5 points minus 8 end at 0, not -3.
        health = 0.0f;
        dead = true;
        SetEnabled(false);
        OnDeath();
    }
}

sf::core::Sequence Health::Regenerate()
{
    if (regenerateSpeed <= 0.0f)
    {
        co_return;
    }
    while (IsEnabled())
    {
        // Each hit moves lastDamageTime and so restarts the quiet period. With 90 of 100 points
        // and a speed of 5, two steps about a second apart refill it.
        if (Time().time > lastDamageTime + kQuietSecondsBeforeRegeneration)
        {
            health += regenerateSpeed;
            co_await sf::core::next_frame();
            if (health >= maxHealth)
            {
                health = maxHealth;
                SetEnabled(false);
            }
        }
        co_await sf::core::wait(1.0f);
    }
}

SF_DEFINE_CLASS(DroidHealth)

void DroidHealth::Describe(Builder& c)
{
    c.Field("debris", &DroidHealth::debris);
}

AI* DroidHealth::Controller()
{
    if (!_ai)
    {
        _ai = GetGameObject().GetComponentInChildren<AI>(true);
    }
    return _ai.Get();
}

void DroidHealth::OnDamage(const DamageInfo& damage)
{
    AI* ai = Controller();
    if (ai == nullptr || !ai->IsReady())
    {
        return;
    }
    Health::OnDamage(damage);
    // Also reached when the base class refused the hit, so an invincible droid loses nothing but
    // still reacts.
    if (!dead)
    {
        ai->OnSpotted();
    }
}

void DroidHealth::OnDeath()
{
    if (!debris)
    {
        return;
    }
    sf::core::Transform& droid = GetTransform();
    sf::core::GameObject& copy = Instantiate(*debris, droid.GetPosition(), droid.GetRotation());
    if (auto* destroyer = copy.GetComponent<DroidDestroyer>())
    {
        destroyer->SetTarget(droid);
    }
}

SF_DEFINE_CLASS(ComponentHealth)

void ComponentHealth::Describe(Builder& c)
{
    c.Field("maxHealth", &ComponentHealth::maxHealth);
    c.Field("health", &ComponentHealth::health);
    c.Field("useMaterial", &ComponentHealth::useMaterial);
}

void ComponentHealth::Awake()
{
    if (useMaterial)
    {
        material.Take(GetGameObject(), false);
    }
}

void ComponentHealth::OnDamage(const DamageInfo& damage)
{
    if (damage.amount <= 0.0f)
    {
        return;
    }
    health -= damage.amount;
    StopSequence(materialDamageSequence);
    if (GetGameObject().IsActiveInHierarchy())
    {
        materialDamageSequence = StartSequence(Boltforge::Utils::DamageFlash(*this, material, damageUpdateSpeed));
    }
    if (health <= 0.0f)
    {
        health = 0.0f;
        SetEnabled(false);
        OnDeath();
    }
    // An explosion hurts the part alone and goes no further up.
    if (damage.type == DamageType::Explosion)
    {
        return;
    }
    // The first Health found takes the full amount, even beyond what the part had left: a part
    // with 5 points hit for 20 passes on 20.
    for (sf::core::Transform* t = &GetTransform(); t != nullptr; t = t->GetParent())
    {
        if (auto* owner = t->GetGameObject().GetComponent<Health>())
        {
            owner->OnComponentDamage(damage);
            return;
        }
    }
}

void ComponentHealth::OnDeath()
{
    (void)GetGameObject().SendMessageUpwards("OnComponentDeath");
}

// Parents are not searched, so a hit on a child's collider counts only if that child carries the
// interface itself.
IHealth* HealthOn(sf::core::GameObject& object)
{
    return object.GetComponent<IHealth>();
}

IHealth* HealthBelow(sf::core::GameObject& object)
{
    return object.GetComponentInChildren<IHealth>();
}

} // namespace Boltforge::IronMites
