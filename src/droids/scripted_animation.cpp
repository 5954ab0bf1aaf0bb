/*
 * Drives timed effects from one clock: enabling zeroes it, and each Update advances it, passes the
 * run's fraction to UpdateAnimation and only then applies the end action. SpawnEffectController
 * plugs into that call to tint its material copy and spawn its object once the fraction passes
 * spawnTime.
 */
#include "droids/scripted_animation.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace Boltforge::IronMites
{

SF_DEFINE_CLASS(ScriptedAnimation)

void ScriptedAnimation::Describe(Builder& c)
{
    c.Field("animationTime", &ScriptedAnimation::animationTime);
    c.Field("onAnimationEnd", &ScriptedAnimation::onAnimationEnd);
}

void ScriptedAnimation::OnEnable()
{
    time = 0.0f;
    OnSwitchedOn();
}

void ScriptedAnimation::Update()
{
    time += Time().deltaTime;
    // A run without length is over at once rather than dividing by zero.
    normalizedTime = animationTime > 0.0f ? time / animationTime : 1.0f + time;
    UpdateAnimation(normalizedTime);
    // The step has already run, so effects see a final value above 1: a 1 s run at 0.4 s a frame
    // gets 0.4, 0.8, 1.2.
    if (normalizedTime <= 1.0f)
    {
        return;
    }
    switch (onAnimationEnd)
    {
    case OnAnimationEnd::Loop:
        // The overshoot is dropped, so the next run starts from zero.
        time = 0.0f;
        break;
    case OnAnimationEnd::DisableScript:
        SetEnabled(false);
        break;
    case OnAnimationEnd::HideSceneObject:
        GetGameObject().SetActive(false);
        break;
    case OnAnimationEnd::DestroySceneObject:
        Destroy(GetGameObject());
        break;
    // The script stays enabled, so UpdateAnimation keeps receiving growing values.
    case OnAnimationEnd::DoNothing:
        break;
    }
}

SF_DEFINE_CLASS(SpawnEffectController)

void SpawnEffectController::Describe(Builder& c)
{
    c.Field("spawn", &SpawnEffectController::spawn);
    c.Field("spawnPoint", &SpawnEffectController::spawnPoint);
    c.Field("spawnTime", &SpawnEffectController::spawnTime);
}

void SpawnEffectController::OnCreated()
{
    material.Take(GetGameObject(), false);
    if (sf::render::Material* m = material.Get())
    {
        // Shows the start colour before the first Update.
        m->SetMainColor(glowIntensity.Evaluate(0.0f));
    }
}

void SpawnEffectController::UpdateAnimation(float runTime)
{
    if (sf::render::Material* m = material.Get())
    {
        m->SetMainColor(glowIntensity.Evaluate(runTime));
    }
    // With spawnTime at 1, only the overshooting last call gets past this test.
    if (runTime > spawnTime && !_spawned && spawn)
    {
        const sf::core::Transform& at = spawnPoint ? spawnPoint->GetTransform() : GetTransform();
        _spawned = &Instantiate(*spawn, at.GetPosition(), at.GetRotation());
    }
}

} // namespace Boltforge::IronMites
