#pragma once
// The sounds of the gameplay scene, synthesised once per engine and kept in the mixer's clip cache by name: the
// panel click, the success and failure jingles and the looping level music. Main thread only.

#include "engine/audio/audio_handle.h"

namespace sf::audio
{
class Mixer;
}

namespace sf::scenes
{

/// The clips of the gameplay scene.
struct LevelSounds
{
    audio::ClipHandle click;
    audio::ClipHandle success;
    audio::ClipHandle failure;
    audio::ClipHandle music; ///< Loops seamlessly.
    audio::ClipHandle transform; ///< The whir and clank of a form change.
    audio::ClipHandle footsteps; ///< The robot's footstep loop.
};

/// The clips, made on first use and found in the cache afterwards.
LevelSounds MakeLevelSounds(audio::Mixer& mixer);

} // namespace sf::scenes
