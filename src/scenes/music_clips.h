#pragma once
// The soundtrack's clips in a mixer's cache. Each track is rendered once per process on first use and kept, so
// every later engine (a restart, the next test) only copies it into its own cache. Main thread only.

#include "engine/audio/audio_handle.h"
#include "scenes/soundtrack.h"

namespace sf::audio
{
class Mixer;
}

namespace sf::scenes
{

/// The track's clip, cached under its name. Null when it cannot be rendered (no soundfont: logged once, the game
/// plays on without that music).
audio::ClipHandle MusicClip(audio::Mixer& mixer, Track track);

} // namespace sf::scenes
