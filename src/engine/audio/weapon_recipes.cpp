#include "engine/audio/recipes.h"
#include "engine/audio/synth.h"

#include <random>

namespace sf::audio
{
namespace
{

// Debris and rattles: `count` small hits scattered over `spread` seconds, ever quieter and farther apart.
SampleBuffer Scatter(int count, float spread, uint32_t seed, float amplitude)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    SampleBuffer pieces;
    for (int i = 0; i < count; ++i)
    {
        const float share = unit(random);
        const float at = spread * share * share;
        const float level = amplitude * (1.0f - 0.8f * share);
        const auto pieceSeed = static_cast<uint32_t>(random());
        if (unit(random) < 0.6f)
        {
            MixInto(pieces, MakeClank(700.0f + 1600.0f * unit(random), 0.12f, pieceSeed, level), at);
        }
        else
        {
            MixInto(pieces, MakeBurst(0.05f, 1200.0f, pieceSeed, level), at);
        }
    }
    return pieces;
}

} // namespace

SampleBuffer MakeExplosion(uint32_t seed)
{
    // The crack: bright and short, what tells the ear how close the blast was (the air filters it with distance).
    SampleBuffer crack = MakeBurst(0.06f, 0.0f, seed, 1.0f);
    ApplyHighPass(crack, 1500.0f);
    // The body: dark rumbling noise and a falling low thump.
    SampleBuffer body = Noise({.duration = 1.6f, .amplitude = 1.0f, .seed = seed + 1, .lowPassHz = 500.0f});
    ApplyEnvelope(body, {.attack = 0.004f, .decay = 0.3f, .sustain = 0.4f, .release = 1.2f});
    MixInto(body, MakeThump(95.0f, 28.0f, 0.9f, 1.0f), 0.0f, 0.9f);
    SampleBuffer blast = crack;
    MixInto(blast, body, 0.005f, 0.9f);
    // The tail: pieces coming down.
    MixInto(blast, Scatter(14, 1.4f, seed + 2, 0.25f), 0.35f);
    Normalize(blast, 0.95f);
    return blast;
}

SampleBuffer MakeRocketLaunch(uint32_t seed)
{
    SampleBuffer launch = MakeThump(140.0f, 50.0f, 0.25f, 0.8f);
    // The roar brightens as the motor comes up to thrust, then thins as it flies off.
    SampleBuffer roar = Noise({.duration = 1.2f, .amplitude = 0.8f, .seed = seed, .lowPassHz = 3500.0f});
    ApplyEnvelope(roar, {.attack = 0.05f, .decay = 0.2f, .sustain = 0.6f, .release = 0.8f});
    SampleBuffer hiss = Noise({.duration = 0.9f, .amplitude = 0.5f, .seed = seed + 1});
    ApplyHighPass(hiss, 3000.0f);
    ApplyEnvelope(hiss, {.attack = 0.02f, .decay = 0.1f, .sustain = 0.5f, .release = 0.6f});
    MixInto(launch, roar, 0.01f);
    MixInto(launch, hiss, 0.03f, 0.7f);
    Normalize(launch, 0.85f);
    return launch;
}

SampleBuffer MakeLauncherShot(uint32_t seed)
{
    SampleBuffer shot = MakeThump(170.0f, 60.0f, 0.3f, 1.0f);
    MixInto(shot, MakeBurst(0.12f, 1800.0f, seed, 0.6f));
    MixInto(shot, MakeClank(420.0f, 0.25f, seed + 1, 0.25f), 0.02f);
    Normalize(shot, 0.85f);
    return shot;
}

SampleBuffer MakeGatlingLoop()
{
    // Each round fills its slot exactly, so the loop is a whole number of rounds and repeats without a seam.
    constexpr int kRounds = 18;
    constexpr float kSlot = 1.0f / kRounds;
    SampleBuffer loop = Silence(1.0f);
    for (int i = 0; i < kRounds; ++i)
    {
        SampleBuffer round = MakeBurst(kSlot * 0.9f, 0.0f, static_cast<uint32_t>(100 + i), 0.8f);
        ApplyHighPass(round, 900.0f);
        MixInto(round, MakeThump(130.0f, 80.0f, kSlot * 0.9f, 0.7f));
        MixInto(loop, round, kSlot * static_cast<float>(i));
    }
    loop.samples.resize(static_cast<std::size_t>(loop.sampleRate));
    Normalize(loop, 0.8f);
    return loop;
}

SampleBuffer MakeLaserShot()
{
    SampleBuffer zap = Tone({.waveform = Waveform::Sawtooth,
                             .frequency = 2600.0f,
                             .endFrequency = 260.0f,
                             .duration = 0.3f,
                             .amplitude = 0.5f});
    ApplyEnvelope(zap, {.attack = 0.002f, .decay = 0.05f, .sustain = 0.6f, .release = 0.2f});
    SampleBuffer shimmer = Tone({.frequency = 3900.0f, .endFrequency = 1300.0f, .duration = 0.35f, .amplitude = 0.3f});
    ApplyTremolo(shimmer, 40.0f, 0.8f);
    ApplyEnvelope(shimmer, {.attack = 0.002f, .decay = 0.05f, .sustain = 0.5f, .release = 0.25f});
    MixInto(zap, shimmer);
    ApplyLowPass(zap, 7000.0f);
    Normalize(zap, 0.75f);
    return zap;
}

SampleBuffer MakeMeleeHit(uint32_t seed)
{
    // The swing: a band of air that rises as the arm comes through.
    SampleBuffer swish = Noise({.duration = 0.16f, .amplitude = 0.6f, .seed = seed, .lowPassHz = 2500.0f});
    ApplyHighPass(swish, 500.0f);
    ApplyEnvelope(swish, {.attack = 0.12f, .decay = 0.0f, .sustain = 1.0f, .release = 0.04f});
    SampleBuffer hit = swish;
    MixInto(hit, MakeThump(120.0f, 45.0f, 0.3f, 1.0f), 0.15f);
    MixInto(hit, MakeClank(310.0f, 0.35f, seed + 1, 0.5f), 0.15f);
    Normalize(hit, 0.9f);
    return hit;
}

SampleBuffer MakeWreckDebris(uint32_t seed)
{
    SampleBuffer debris = MakeBurst(0.2f, 700.0f, seed, 0.5f);
    MixInto(debris, Scatter(20, 1.1f, seed + 1, 0.5f), 0.05f);
    Normalize(debris, 0.8f);
    return debris;
}

} // namespace sf::audio
