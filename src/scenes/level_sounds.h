#pragma once
// The sounds of the gameplay scene, kept in the mixer's clip cache by name: the panel click, the category's city
// track and its intensity layer, the success and failure stings, the time's-up warning and the countdown tick, and
// the effects of the fight. Main thread only.

#include "engine/audio/audio_handle.h"
#include "scenes/soundtrack.h"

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
    Track musicTrack = Track::CityBase1;       ///< Loops seamlessly.
    Track musicLayerTrack = Track::CityLayer1; ///< The music's intensity layer, as long as the music.
    audio::ClipHandle timeWarning;
    audio::ClipHandle countdownTick;
    audio::ClipHandle transformation;
    audio::ClipHandle footsteps; ///< Loops seamlessly.
    audio::ClipHandle explosion;
    audio::ClipHandle rocket;
    audio::ClipHandle launcher;
    audio::ClipHandle gatling; ///< Loops seamlessly.
    audio::ClipHandle laser;
    audio::ClipHandle melee;
    audio::ClipHandle debris;
};

/// The clips for a level of mission category `category` (0..3; others clamped), made on first use and found in the
/// cache afterwards.
LevelSounds MakeLevelSounds(audio::Mixer& mixer, int category);

} // namespace sf::scenes
