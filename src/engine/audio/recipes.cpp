#include "engine/audio/recipes.h"

#include "engine/audio/synth.h"

#include <array>
#include <cmath>

namespace sf::audio
{
namespace
{

// Key numbers of the notes the jingles use.
constexpr int kC5 = 72;
constexpr int kE5 = 76;
constexpr int kG5 = 79;
constexpr int kC6 = 84;
constexpr int kG4 = 67;
constexpr int kEFlat4 = 63;
constexpr int kC4 = 60;

// One plucked note: the envelope is what makes a jingle sound played rather than switched on and off.
SampleBuffer Pluck(Waveform waveform, int key, float duration, float amplitude)
{
    SampleBuffer note =
        Tone({.waveform = waveform, .frequency = KeyFrequency(key), .duration = duration, .amplitude = amplitude});
    ApplyEnvelope(note, {.attack = 0.005f, .decay = 0.06f, .sustain = 0.55f, .release = 0.08f});
    return note;
}

// A percussive shape: instant attack, then a fall to nothing over the sound.
constexpr Envelope kStrike{.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 10.0f};

} // namespace

SampleBuffer MakeThump(float startHz, float endHz, float duration, float amplitude)
{
    SampleBuffer thump =
        Tone({.frequency = startHz, .endFrequency = endHz, .duration = duration, .amplitude = amplitude});
    ApplyEnvelope(thump, {.attack = 0.002f, .decay = duration * 0.3f, .sustain = 0.4f, .release = duration * 0.6f});
    return thump;
}

SampleBuffer MakeClank(float baseHz, float duration, uint32_t seed, float amplitude)
{
    // Ratios of a struck plate's modes: far from harmonic, which is what makes it sound like metal.
    constexpr std::array kRatios{1.0f, 1.59f, 2.14f, 2.92f, 3.61f};
    SampleBuffer clank;
    for (std::size_t i = 0; i < kRatios.size(); ++i)
    {
        SampleBuffer mode = Tone({.frequency = baseHz * kRatios[i],
                                  .duration = duration / (1.0f + 0.4f * static_cast<float>(i)),
                                  .amplitude = amplitude / (1.0f + static_cast<float>(i))});
        ApplyEnvelope(mode, kStrike);
        MixInto(clank, mode);
    }
    SampleBuffer scrape = Noise({.duration = 0.03f, .amplitude = amplitude, .seed = seed, .lowPassHz = 6000.0f});
    ApplyEnvelope(scrape, kStrike);
    MixInto(clank, scrape, 0.0f, 0.6f);
    return clank;
}

SampleBuffer MakeBurst(float duration, float lowPassHz, uint32_t seed, float amplitude)
{
    SampleBuffer burst = Noise({.duration = duration, .amplitude = amplitude, .seed = seed, .lowPassHz = lowPassHz});
    ApplyEnvelope(burst, kStrike);
    return burst;
}

SampleBuffer MakeClick()
{
    // The tick the ear catches, a short knock of body under it, and a breath of noise for the edge.
    SampleBuffer click = Tone({.waveform = Waveform::Square,
                               .frequency = 2200.0f,
                               .endFrequency = 1200.0f,
                               .duration = 0.025f,
                               .amplitude = 0.25f});
    ApplyEnvelope(click, kStrike);
    MixInto(click, MakeThump(260.0f, 150.0f, 0.06f, 0.6f));
    MixInto(click, MakeBurst(0.012f, 5000.0f, 7, 0.3f));
    Normalize(click, 0.7f);
    return click;
}

SampleBuffer MakeSuccessJingle()
{
    // Notes overlap by starting every 0.12 s while each rings 0.25 s; the last one is held.
    constexpr std::array kKeys{kC5, kE5, kG5, kC6};
    SampleBuffer jingle;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
    {
        const bool last = i + 1 == kKeys.size();
        MixInto(jingle, Pluck(Waveform::Triangle, kKeys[i], last ? 0.54f : 0.25f, 0.4f), 0.12f * static_cast<float>(i));
    }
    Normalize(jingle, 0.8f);
    return jingle;
}

SampleBuffer MakeFailureJingle()
{
    const std::array pieces{
        Pluck(Waveform::Square, kG4, 0.22f, 0.25f),
        Pluck(Waveform::Square, kEFlat4, 0.22f, 0.25f),
    };
    SampleBuffer jingle = Concatenate(pieces);
    SampleBuffer slide = Tone({.waveform = Waveform::Square,
                               .frequency = KeyFrequency(kC4),
                               .endFrequency = KeyFrequency(kC4) * 0.5f,
                               .duration = 0.65f,
                               .amplitude = 0.25f});
    ApplyEnvelope(slide, {.attack = 0.005f, .decay = 0.1f, .sustain = 0.7f, .release = 0.4f});
    MixInto(jingle, slide, jingle.Duration());
    ApplyLowPass(jingle, 3000.0f);
    Normalize(jingle, 0.7f);
    return jingle;
}

SampleBuffer MakeCountdownTick()
{
    SampleBuffer knock = Tone({.frequency = 1250.0f, .duration = 0.09f, .amplitude = 0.5f});
    ApplyEnvelope(knock, kStrike);
    MixInto(knock, Tone({.frequency = 2500.0f, .duration = 0.04f, .amplitude = 0.2f}));
    MixInto(knock, MakeThump(180.0f, 110.0f, 0.15f, 0.5f));
    MixInto(knock, MakeBurst(0.008f, 8000.0f, 11, 0.3f));
    Normalize(knock, 0.75f);
    return knock;
}

} // namespace sf::audio
