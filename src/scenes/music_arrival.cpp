/*
 * Hands rendered clips to a music source, at once when they are ready and otherwise from a
 * component that looks again each frame. AssignMusic and Update share FindReady and Give, so a
 * track and its layer arrive together on both paths. Only the late path calls Play; a source
 * served at once just gets its clip.
 */
#include "scenes/music_arrival.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/music_intensity.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "scenes/music_clips.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(MusicArrival)

void MusicArrival::Describe(Builder& c)
{
    c.Field("source", &MusicArrival::source);
    c.Field("intensity", &MusicArrival::intensity);
}

namespace
{

struct ReadyMusic
{
    audio::ClipHandle track;
    audio::ClipHandle layer;
};

// The clips once the track and its layer, if it has one, are both rendered.
std::optional<ReadyMusic> FindReady(core::Engine& engine, Track track, std::optional<Track> layer)
{
    auto* audioSystem = engine.GetSubsystem<audio::AudioSystem>();
    if (audioSystem == nullptr)
    {
        return std::nullopt;
    }
    audio::Mixer& mixer = audioSystem->GetMixer();
    // Both are looked up before either is tested, because MusicClip also requests an unfinished
    // track: the layer is queued while the track is still missing.
    const ReadyMusic ready{.track = MusicClip(mixer, track),
                           .layer = layer ? MusicClip(mixer, *layer) : audio::ClipHandle{}};
    if (!ready.track || (layer && !ready.layer))
    {
        return std::nullopt;
    }
    return ready;
}

void Give(const ReadyMusic& ready, audio::AudioSource& source, audio::MusicIntensity* intensity)
{
    source.clip = ready.track;
    // Without a layer this stores an empty handle over whatever was set before.
    if (intensity != nullptr)
    {
        intensity->layer = ready.layer;
    }
}

} // namespace

void MusicArrival::Update()
{
    const std::optional<ReadyMusic> ready = FindReady(GetEngine(), track, layer);
    if (!ready || !source)
    {
        return;
    }
    Give(*ready, *source, intensity.Get());
    source->Play();
    // Otherwise the next frame would find the clips again and call Play once more.
    SetEnabled(false);
}

void AssignMusic(audio::AudioSource& source, Track track, audio::MusicIntensity* intensity, std::optional<Track> layer)
{
    if (const std::optional<ReadyMusic> ready = FindReady(source.GetEngine(), track, layer))
    {
        Give(*ready, source, intensity);
        return;
    }
    // Without an audio system FindReady cannot succeed, so a MusicArrival would look every frame
    // for nothing.
    if (source.GetEngine().GetSubsystem<audio::AudioSystem>() == nullptr)
    {
        return;
    }
    auto* arrival = source.GetGameObject().AddComponent<MusicArrival>();
    arrival->source = core::Ref<audio::AudioSource>(&source);
    arrival->track = track;
    arrival->intensity = core::Ref<audio::MusicIntensity>(intensity);
    arrival->layer = layer;
}

} // namespace sf::scenes
