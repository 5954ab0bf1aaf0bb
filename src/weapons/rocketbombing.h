#pragma once
// Rocketbombing: the rocket launcher on a form's "rocketnozzle"; each onfirerocket sends one rocket off from the
// muzzle point at the launch speed, with its launch sound. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::audio
{
class AudioSource;
}

namespace sf::weapons
{

/// One rocket per press.
class Rocketbombing final : public core::Script
{
    SF_CLASS(Rocketbombing, core::Script)

  public:
    core::Ref<core::Prefab> bullet;          ///< The rocket, carrying a RocketColisionChecker and a rigid body.
    core::Ref<core::GameObject> muzzlePoint; ///< Where rockets leave and which way they fly.
    float speed = 60.0f;                     ///< Launch speed, units per second.
    audio::ClipHandle rocketsound;           ///< Launch sound.
    core::Ref<audio::AudioSource> player;    ///< Plays the launch sound.

    /// Fires one rocket.
    void onfirerocket();
};

} // namespace sf::weapons
