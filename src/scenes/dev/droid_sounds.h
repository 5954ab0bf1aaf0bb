#pragma once
// The droid arena's sounds, all in one place so the clips are easy to swap: each name is a clip in the mixer's cache,
// made from the ready-made recipes the first time the arena is built. Main thread only.

#include "engine/audio/audio_handle.h"

#include <string_view>

namespace sf::core
{
class Engine;
}

namespace sf::scenes::dev
{

/// The clip handles of the droid sounds (null handles when the engine has no sound).
struct DroidSounds
{
    audio::ClipHandle gatling;       ///< One volley.
    audio::ClipHandle laser;         ///< A ray's burn.
    audio::ClipHandle melee;         ///< A blow.
    audio::ClipHandle rocket;        ///< A launch.
    audio::ClipHandle explosion;     ///< A rocket's blast or a droid's death.
    audio::ClipHandle substituteGun; ///< A shot of the player substitute's gun.
};

/// Adds the clips to the mixer once and hands out their handles.
DroidSounds LoadDroidSounds(core::Engine& engine);

} // namespace sf::scenes::dev
