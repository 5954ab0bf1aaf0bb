#pragma once
// MusicArrival: starts a music source whose track was still being rendered when its scene was built. Each frame it
// looks for the track (and its intensity layer, when it has one); on the first frame both are there it gives them
// to the source and the layer and plays the source, then disables itself. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "scenes/soundtrack.h"

#include <optional>

namespace sf::audio
{
class AudioSource;
class MusicIntensity;
} // namespace sf::audio

namespace sf::scenes
{

class MusicArrival final : public core::Script
{
    SF_CLASS(MusicArrival, core::Script)

  public:
    core::Ref<audio::AudioSource> source;       ///< Plays the track, as set up by the scene (bus, loop, volume).
    Track track = Track::MenuTheme;             ///< The track it plays.
    core::Ref<audio::MusicIntensity> intensity; ///< Takes `layer`; may be null.
    std::optional<Track> layer;                 ///< The intensity layer over the track, if any.

  protected:
    void Update() override;
};

/// Gives `source` the track's clip. When the track is not rendered yet the source is left silent and a MusicArrival
/// on its object plays it as soon as it is; `intensity` then takes `layer` at the same moment.
void AssignMusic(audio::AudioSource& source, Track track, audio::MusicIntensity* intensity = nullptr,
                 std::optional<Track> layer = std::nullopt);

} // namespace sf::scenes
