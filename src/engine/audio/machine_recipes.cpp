#include "engine/audio/recipes.h"
#include "engine/audio/synth.h"

#include <array>

namespace sf::audio
{
namespace
{

// Every engine loop lasts a second; a short tail made on top is folded into the start.
constexpr float kEngineLoop = 1.0f;
constexpr float kLoopFade = 0.05f;

// A servo moving: a buzzy motor tone sliding between two pitches.
SampleBuffer Servo(float fromHz, float toHz, float duration, float amplitude)
{
    SampleBuffer whir = Tone({.waveform = Waveform::Sawtooth,
                              .frequency = fromHz,
                              .endFrequency = toHz,
                              .duration = duration,
                              .amplitude = amplitude});
    ApplyTremolo(whir, 30.0f, 0.3f);
    ApplyLowPass(whir, 2500.0f);
    ApplyEnvelope(whir, {.attack = 0.03f, .decay = 0.05f, .sustain = 0.8f, .release = 0.08f});
    return whir;
}

// A constant-pitch layer that fills the loop with whole cycles.
SampleBuffer Drone(Waveform waveform, float frequency, float amplitude, float dutyCycle = 0.5f)
{
    return Tone({.waveform = waveform,
                 .frequency = frequency,
                 .duration = kEngineLoop,
                 .amplitude = amplitude,
                 .dutyCycle = dutyCycle,
                 .seamlessLoop = true});
}

// Noise a little longer than the loop, folded so that it repeats without a seam.
SampleBuffer LoopNoise(float lowPassHz, uint32_t seed, float amplitude)
{
    SampleBuffer noise =
        Noise({.duration = kEngineLoop + kLoopFade, .amplitude = amplitude, .seed = seed, .lowPassHz = lowPassHz});
    MakeSeamless(noise, kLoopFade);
    return noise;
}

// Filters a periodic loop without a start-up transient: the filter runs over it twice and the second pass is kept.
void SettledLowPass(SampleBuffer& loop, float cutoffHz)
{
    const std::size_t frames = loop.samples.size();
    const std::array twice{loop, loop};
    SampleBuffer settled = Concatenate(twice);
    ApplyLowPass(settled, cutoffHz);
    loop.samples.assign(settled.samples.begin() + static_cast<std::ptrdiff_t>(frames), settled.samples.end());
}

} // namespace

SampleBuffer MakeTransformation()
{
    SampleBuffer change = Servo(180.0f, 520.0f, 0.45f, 0.35f);
    MixInto(change, Servo(420.0f, 260.0f, 0.35f, 0.3f), 0.5f);
    MixInto(change, Servo(300.0f, 900.0f, 0.5f, 0.3f), 1.0f);
    // Plates locking into place.
    MixInto(change, MakeClank(380.0f, 0.3f, 21, 0.6f), 0.42f);
    MixInto(change, MakeClank(520.0f, 0.25f, 22, 0.5f), 0.85f);
    MixInto(change, MakeClank(300.0f, 0.4f, 23, 0.7f), 1.5f);
    MixInto(change, MakeThump(110.0f, 50.0f, 0.3f, 0.6f), 1.5f);
    // The rising sweep that carries the whole change.
    SampleBuffer sweep = Tone({.waveform = Waveform::Triangle,
                               .frequency = 150.0f,
                               .endFrequency = 1400.0f,
                               .duration = 1.6f,
                               .amplitude = 0.3f});
    ApplyEnvelope(sweep, {.attack = 0.8f, .decay = 0.1f, .sustain = 0.9f, .release = 0.3f});
    MixInto(change, sweep);
    Normalize(change, 0.85f);
    return change;
}

SampleBuffer MakeFootstepLoop()
{
    constexpr float kStride = 0.45f;
    SampleBuffer walk = Silence(2.0f * kStride);
    for (int step = 0; step < 2; ++step)
    {
        const float at = kStride * static_cast<float>(step);
        SampleBuffer footfall = MakeThump(75.0f, 38.0f, 0.18f, 1.0f);
        MixInto(footfall, MakeBurst(0.08f, 1500.0f, static_cast<uint32_t>(31 + step), 0.35f));
        MixInto(footfall, MakeClank(650.0f + 90.0f * static_cast<float>(step), 0.08f, 33, 0.15f), 0.02f);
        MixInto(footfall, Servo(240.0f, 310.0f, 0.2f, 0.08f), 0.15f);
        MixInto(walk, footfall, at);
    }
    walk.samples.resize(static_cast<std::size_t>(2.0f * kStride * static_cast<float>(walk.sampleRate)));
    Normalize(walk, 0.8f);
    return walk;
}

SampleBuffer MakeEngineLoop(EngineKind kind)
{
    SampleBuffer loop;
    switch (kind)
    {
    case EngineKind::Car:
        // A V8-ish burble: firing pulses at 40 Hz over a rumble.
        loop = Drone(Waveform::Sawtooth, 40.0f, 0.5f);
        MixInto(loop, Drone(Waveform::Square, 20.0f, 0.3f));
        MixInto(loop, Drone(Waveform::Sawtooth, 80.0f, 0.15f));
        SettledLowPass(loop, 600.0f);
        MixInto(loop, LoopNoise(400.0f, 41, 0.15f));
        break;
    case EngineKind::Bike:
        // A single-cylinder rasp: a narrow pulse, higher and brighter than the car.
        loop = Drone(Waveform::Square, 70.0f, 0.45f, 0.2f);
        MixInto(loop, Drone(Waveform::Sawtooth, 140.0f, 0.2f));
        SettledLowPass(loop, 1800.0f);
        MixInto(loop, LoopNoise(2500.0f, 42, 0.1f));
        break;
    case EngineKind::Rotor:
        // Blade chop six times a second over the turbine's whine.
        loop = LoopNoise(900.0f, 43, 0.8f);
        MixInto(loop, Drone(Waveform::Sine, 48.0f, 0.5f));
        ApplyTremolo(loop, 6.0f, 0.85f);
        MixInto(loop, Drone(Waveform::Sine, 1800.0f, 0.04f));
        break;
    case EngineKind::Plane:
        // A jet: a broad roar, a low rumble and a high turbine whine.
        loop = LoopNoise(2200.0f, 44, 0.6f);
        MixInto(loop, Drone(Waveform::Sine, 55.0f, 0.3f));
        MixInto(loop, Drone(Waveform::Sine, 3100.0f, 0.05f));
        MixInto(loop, Drone(Waveform::Sine, 3170.0f, 0.04f));
        break;
    }
    Normalize(loop, 0.7f);
    return loop;
}

SampleBuffer MakeEngineHum(float frequency)
{
    SampleBuffer hum = Drone(Waveform::Sawtooth, frequency, 0.5f);
    MixInto(hum, Drone(Waveform::Square, frequency * 0.5f, 0.3f));
    SettledLowPass(hum, frequency * 6.0f);
    Normalize(hum, 0.6f);
    return hum;
}

} // namespace sf::audio
