#pragma once
// ScriptedAnimation: a timed visual effect. Each time it is switched on it runs for `animationTime` seconds,
// handing the run's normalised time to UpdateAnimation every frame, and then loops, stops, hides or removes its object
// as `onAnimationEnd` says. SpawnEffectController is a glow that spawns an object part-way through its run.
// Main thread only.

#include "droids/curves.h"
#include "droids/material_copy.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>

namespace Boltforge::IronMites
{

/// What a timed animation does once its run is over.
enum class OnAnimationEnd : int32_t
{
    DoNothing = 0,
    Loop = 1,
    DisableScript = 2,
    HideSceneObject = 3,
    DestroySceneObject = 4,
};

/// Base of the timed effects.
class ScriptedAnimation : public sf::core::Script
{
    SF_CLASS(ScriptedAnimation, sf::core::Script)

  public:
    float animationTime = 1.0f; ///< Seconds of one run; 0 or less ends the run on its first frame.
    OnAnimationEnd onAnimationEnd = OnAnimationEnd::DoNothing;

  protected:
    virtual void OnCreated() {}
    virtual void OnSwitchedOn() {}
    virtual void OnSwitchedOff() {}
    virtual void OnDestroySceneObject() {}
    virtual void UpdateAnimation(float /*normalizedTime*/) {}

    void Awake() override { OnCreated(); }
    void OnEnable() override;
    void OnDisable() override { OnSwitchedOff(); }
    void OnDestroy() override { OnDestroySceneObject(); }
    void Update() override;

  private:
    float time = 0.0f;
    float normalizedTime = 0.0f;
};

/// A glow over its run that spawns an object once the run passes `spawnTime`.
class SpawnEffectController final : public ScriptedAnimation
{
    SF_CLASS(SpawnEffectController, ScriptedAnimation)

  public:
    Gradient glowIntensity;
    sf::core::Ref<sf::core::Prefab> spawn;
    sf::core::Ref<sf::core::GameObject> spawnPoint; ///< The effect itself when unset.
    float spawnTime = 1.0f;                         ///< Fraction of the run.

    sf::core::GameObject* spawned() const { return _spawned.Get(); }

  protected:
    void OnCreated() override;
    void UpdateAnimation(float runTime) override;
    void OnDestroySceneObject() override { material.Release(); }

  private:
    Boltforge::Utils::MaterialCopy material;
    sf::core::Ref<sf::core::GameObject> _spawned;
};

} // namespace Boltforge::IronMites
