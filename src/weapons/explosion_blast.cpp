/*
 * Plays out one explosion. Start does the one-time work: push, removal timer, camera shake, music
 * dip, and noting the light's brightness. Update then only fades the light. The parts are
 * independent, so a missing physics system, audio system or light skips its own part and leaves
 * the others.
 */
#include "weapons/explosion_blast.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "platform/camera_shake.h"

#include <algorithm>
#include <vector>

namespace sf::weapons
{

SF_DEFINE_CLASS(ExplosionBlast)

void ExplosionBlast::Describe(Builder& c)
{
    c.Field("Radius", &ExplosionBlast::Radius);
    c.Field("Force", &ExplosionBlast::Force);
    c.Field("ShakeReach", &ExplosionBlast::ShakeReach);
    c.Field("MusicLevel", &ExplosionBlast::MusicLevel);
    c.Field("MusicSeconds", &ExplosionBlast::MusicSeconds);
    c.Field("FlashSeconds", &ExplosionBlast::FlashSeconds);
    c.Field("Lifetime", &ExplosionBlast::Lifetime);
}

void ExplosionBlast::Start()
{
    if (Radius > 0.0f)
    {
        Push();
    }
    if (Lifetime > 0.0f)
    {
        Destroy(GetGameObject(), Lifetime);
    }
    platform::ShakeForBlast(GetEngine(), GetTransform().GetPosition(), ShakeReach);
    auto* audioSystem = GetEngine().GetSubsystem<audio::AudioSystem>();
    if (audioSystem != nullptr && MusicSeconds > 0.0f)
    {
        audioSystem->GetMixer().DuckMusic(MusicLevel, MusicSeconds);
    }
    if (const auto* light = GetGameObject().GetComponent<render::Light>())
    {
        // The light's own intensity is remembered as the peak, because Update overwrites it while
        // fading.
        m_flashIntensity = light->GetIntensity();
        m_flashLeft = FlashSeconds;
    }
}

void ExplosionBlast::Update()
{
    auto* light = GetGameObject().GetComponent<render::Light>();
    if (light == nullptr || m_flashLeft <= 0.0f)
    {
        return;
    }
    m_flashLeft = std::max(0.0f, m_flashLeft - Time().deltaTime);
    // The fade is linear and computed from the peak, not from the last value. With a peak of 4 and
    // 0.35 seconds, 0.07 seconds in leaves 0.28, so the intensity is 3.2. The test guards the
    // division if FlashSeconds becomes 0 during a flash.
    light->SetIntensity(FlashSeconds > 0.0f ? m_flashIntensity * m_flashLeft / FlashSeconds : 0.0f);
}

void ExplosionBlast::Push() const
{
    auto* physics = GetEngine().GetSubsystem<physics::PhysicsSystem>();
    if (physics == nullptr)
    {
        return;
    }
    const core::Vec3 centre = GetTransform().GetPosition();
    // One push per body, however many of its colliders the blast reaches.
    std::vector<physics::Rigidbody*> pushed;
    for (physics::Collider* collider :
         physics->OverlapSphere(centre, Radius, {.triggers = physics::TriggerQuery::Ignore}))
    {
        physics::Rigidbody* body = collider->GetAttachedRigidbody();
        // Colliders without a body and kinematic bodies are passed over. Without the search, a
        // body with three colliders in reach would get three impulses of Force instead of one.
        if (body == nullptr || body->IsKinematic() || std::find(pushed.begin(), pushed.end(), body) != pushed.end())
        {
            continue;
        }
        pushed.push_back(body);
        body->AddExplosionForce(Force, centre, Radius, 1.0f, physics::ForceMode::Impulse);
    }
}

} // namespace sf::weapons
