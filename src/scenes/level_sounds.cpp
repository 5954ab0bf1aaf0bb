#include "scenes/level_sounds.h"

#include "engine/audio/mixer.h"
#include "engine/audio/recipes.h"
#include "engine/audio/synth.h"

#include <array>
#include <functional>
#include <string_view>

namespace sf::scenes
{
namespace
{

// Eight bars in A minor, four beats each: Am F C G Am F G E.
constexpr std::array<int, 8> kBassRoots = {45, 41, 48, 43, 45, 41, 43, 40};
constexpr std::array<int, 8> kPadThirds = {60, 57, 64, 59, 60, 57, 59, 56};
constexpr std::array<int, 32> kMelody = {69, 72, 76, 72, 69, 72, 77, 76, 67, 72, 76, 79, 74, 71, 67, 71,
                                         69, 72, 76, 81, 77, 76, 72, 69, 71, 74, 79, 74, 76, -1, 68, 71};

audio::SampleBuffer MakeLevelMusic()
{
    audio::MusicPart bass{.notes = {},
                          .waveform = audio::Waveform::Sawtooth,
                          .envelope = {.attack = 0.005f, .decay = 0.06f, .sustain = 0.5f, .release = 0.05f},
                          .amplitude = 0.20f};
    // A driving eighth-note line: root, root, octave, root, root, octave, root, fifth.
    constexpr std::array<int, 8> kPattern = {0, 0, 12, 0, 0, 12, 0, 7};
    for (int root : kBassRoots)
    {
        for (size_t i = 0; i < kPattern.size(); ++i)
        {
            bass.notes.push_back({.key = root + kPattern[i], .beats = 0.5f, .velocity = i % 2 == 0 ? 1.0f : 0.7f});
        }
    }
    audio::MusicPart lead{.notes = {},
                          .waveform = audio::Waveform::Square,
                          .envelope = {.attack = 0.01f, .decay = 0.10f, .sustain = 0.45f, .release = 0.10f},
                          .amplitude = 0.09f};
    for (int key : kMelody)
    {
        lead.notes.push_back({.key = key, .beats = 1.0f});
    }
    audio::MusicPart pad{.notes = {},
                         .waveform = audio::Waveform::Triangle,
                         .envelope = {.attack = 0.30f, .decay = 0.20f, .sustain = 0.8f, .release = 0.40f},
                         .amplitude = 0.12f};
    for (int key : kPadThirds)
    {
        pad.notes.push_back({.key = key, .beats = 4.0f});
    }
    return audio::MusicLoop({.tempo = 128.0f, .parts = {bass, lead, pad}});
}

// A servo whir rising over a second, then two metal clanks.
audio::SampleBuffer MakeTransformSound()
{
    audio::SampleBuffer whir = audio::Tone({.waveform = audio::Waveform::Sawtooth,
                                            .frequency = 180.0f,
                                            .endFrequency = 520.0f,
                                            .duration = 1.0f,
                                            .amplitude = 0.22f});
    audio::ApplyEnvelope(whir, {.attack = 0.1f, .decay = 0.2f, .sustain = 0.8f, .release = 0.15f});
    audio::ApplyLowPass(whir, 2400.0f);
    for (const float at : {0.95f, 1.2f})
    {
        audio::SampleBuffer clank =
            audio::Noise({.duration = 0.18f, .amplitude = 0.6f, .seed = 7, .lowPassHz = 1800.0f});
        audio::ApplyEnvelope(clank, {.attack = 0.002f, .decay = 0.05f, .sustain = 0.3f, .release = 0.1f});
        audio::SampleBuffer ring = audio::Tone(
            {.waveform = audio::Waveform::Square, .frequency = 310.0f, .duration = 0.18f, .amplitude = 0.15f});
        audio::ApplyEnvelope(ring, {.attack = 0.002f, .decay = 0.06f, .sustain = 0.2f, .release = 0.1f});
        audio::MixInto(clank, ring);
        audio::MixInto(whir, clank, at);
    }
    audio::Normalize(whir, 0.8f);
    return whir;
}

// Two heavy steps a second: a thud and a short scrape.
audio::SampleBuffer MakeFootsteps()
{
    audio::SampleBuffer step = audio::Silence(0.5f);
    for (const float at : {0.0f, 0.25f})
    {
        audio::SampleBuffer thud =
            audio::Tone({.frequency = 70.0f, .endFrequency = 45.0f, .duration = 0.16f, .amplitude = 0.7f});
        audio::ApplyEnvelope(thud, {.attack = 0.003f, .decay = 0.05f, .sustain = 0.4f, .release = 0.08f});
        audio::MixInto(step, thud, at);
    }
    return step;
}

audio::ClipHandle CachedClip(audio::Mixer& mixer, std::string_view name,
                             const std::function<audio::SampleBuffer()>& make)
{
    if (audio::ClipHandle found = mixer.FindClip(name))
    {
        return found;
    }
    return mixer.AddClip(name, make());
}

} // namespace

LevelSounds MakeLevelSounds(audio::Mixer& mixer)
{
    return {.click = CachedClip(mixer, "level/click", audio::MakeClick),
            .success = CachedClip(mixer, "level/success", audio::MakeSuccessJingle),
            .failure = CachedClip(mixer, "level/failure", audio::MakeFailureJingle),
            .music = CachedClip(mixer, "level/music", MakeLevelMusic),
            .transform = CachedClip(mixer, "level/transform", MakeTransformSound),
            .footsteps = CachedClip(mixer, "level/footsteps", MakeFootsteps)};
}

} // namespace sf::scenes
