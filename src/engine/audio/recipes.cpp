#include "engine/audio/recipes.h"

#include "engine/audio/synth.h"

#include <array>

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

} // namespace

SampleBuffer MakeClick()
{
    SampleBuffer click = Tone({.waveform = Waveform::Square,
                               .frequency = 1800.0f,
                               .endFrequency = 900.0f,
                               .duration = 0.04f,
                               .amplitude = 0.35f});
    MixInto(click, Noise({.duration = 0.01f, .amplitude = 0.25f, .seed = 7, .lowPassHz = 4000.0f}));
    ApplyEnvelope(click, {.attack = 0.001f, .decay = 0.015f, .sustain = 0.2f, .release = 0.02f});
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

SampleBuffer MakeExplosion(uint32_t seed)
{
    constexpr float kLength = 1.5f;
    SampleBuffer blast = Noise({.duration = kLength, .amplitude = 1.0f, .seed = seed, .lowPassHz = 900.0f});
    ApplyEnvelope(blast, {.attack = 0.004f, .decay = 0.25f, .sustain = 0.35f, .release = 1.1f});
    SampleBuffer thump = Tone({.frequency = 110.0f, .endFrequency = 35.0f, .duration = 0.8f, .amplitude = 1.0f});
    ApplyEnvelope(thump, {.attack = 0.003f, .decay = 0.2f, .sustain = 0.5f, .release = 0.5f});
    MixInto(blast, thump, 0.0f, 0.8f);
    Normalize(blast, 0.9f);
    return blast;
}

SampleBuffer MakeEngineHum(float frequency)
{
    // Both layers complete whole cycles in the second, and the filter's state is settled by running the loop twice
    // and keeping the second pass, so the end of the buffer flows into its start.
    constexpr float kLength = 1.0f;
    SampleBuffer hum = Tone({.waveform = Waveform::Sawtooth,
                             .frequency = frequency,
                             .duration = kLength,
                             .amplitude = 0.5f,
                             .seamlessLoop = true});
    MixInto(hum, Tone({.waveform = Waveform::Square,
                       .frequency = frequency * 0.5f,
                       .duration = kLength,
                       .amplitude = 0.3f,
                       .seamlessLoop = true}));
    const std::size_t frames = hum.samples.size();
    const std::array twice{hum, hum};
    SampleBuffer settled = Concatenate(twice);
    ApplyLowPass(settled, frequency * 6.0f);
    hum.samples.assign(settled.samples.begin() + static_cast<std::ptrdiff_t>(frames), settled.samples.end());
    Normalize(hum, 0.6f);
    return hum;
}

} // namespace sf::audio
