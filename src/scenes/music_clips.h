#pragma once
// The soundtrack's clips. Tracks are rendered (or read from the disk cache of rendered tracks) by one worker thread:
// no frame waits for a render. A scene asks for its track's clip when it builds; while the track is not there yet the
// clip is null, and a MusicArrival starts the music on the first frame it is. Tracks a scene asked for are kept in
// memory as 16-bit samples, shared with the mixers that play them; tracks rendered ahead for later screens wait in
// the disk cache until asked for (then read back in milliseconds, ahead of any render). Main thread only.

#include "engine/audio/audio_handle.h"
#include "scenes/soundtrack.h"

#include <span>

namespace sf::audio
{
class Mixer;
}

namespace sf::scenes
{

/// Puts the tracks not yet in memory at the front of the worker's queue, to be kept, starting the worker if needed.
void RequestMusic(std::span<const Track> tracks);

/// Renders the whole soundtrack ahead (kSoundtrack, the menu theme first) into the disk cache, so that each screen's
/// music is usually there before the screen is; without a disk cache the tracks are kept in memory. The stings a
/// level takes as it builds are kept in memory either way. Called once as the game starts.
void PrepareSoundtrack();

/// The track's clip, cached in the mixer under its name; null while it is being rendered (it is requested) and
/// when it cannot be rendered (no soundfont: logged once, the game plays on without that music). Never blocks.
audio::ClipHandle MusicClip(audio::Mixer& mixer, Track track);

/// Waits for the queue to empty, then drops the finished tracks, so that the next request for each reads or renders it
/// again (mixers keep the samples they hold). For tests that need a track that is not there yet.
void ForgetRenderedMusic();

/// Requests the tracks and waits until each is in memory or has failed. Blocks: for tests and tools that need the
/// music in place before they build a scene.
void WaitForMusic(std::span<const Track> tracks);

/// Waits until the worker has no track queued or in hand. Blocks: for tests that look at what was rendered ahead.
void WaitUntilMusicIdle();

} // namespace sf::scenes
