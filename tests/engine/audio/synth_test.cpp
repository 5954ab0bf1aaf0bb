#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sf::audio
{
namespace
{

// Rising zero crossings: one per cycle of a periodic signal.
int RisingCrossings(const SampleBuffer& buffer, std::size_t begin, std::size_t end)
{
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i)
    {
        if (buffer.samples[i - 1] < 0.0f && buffer.samples[i] >= 0.0f)
        {
            ++crossings;
        }
    }
    return crossings;
}

// The largest jump between neighbouring samples inside the buffer, and the jump from its last sample to its first
// (what a looping playback hears at the seam).
struct Steps
{
    float interior = 0.0f;
    float seam = 0.0f;
};

Steps MeasureSteps(const SampleBuffer& buffer)
{
    Steps steps;
    for (std::size_t i = 1; i < buffer.samples.size(); ++i)
    {
        steps.interior = std::max(steps.interior, std::abs(buffer.samples[i] - buffer.samples[i - 1]));
    }
    steps.seam = std::abs(buffer.samples.front() - buffer.samples.back());
    return steps;
}

TEST(Synth, TonesHaveTheirLengthPeakAndPitch)
{
    struct Row
    {
        const char* name;
        Waveform waveform;
    };
    constexpr std::array kRows{Row{"sine", Waveform::Sine}, Row{"square", Waveform::Square},
                               Row{"triangle", Waveform::Triangle}, Row{"sawtooth", Waveform::Sawtooth}};
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        const SampleBuffer tone =
            Tone({.waveform = row.waveform, .frequency = 220.0f, .duration = 0.5f, .amplitude = 0.6f});
        EXPECT_EQ(tone.channels, 1);
        EXPECT_EQ(tone.samples.size(), 22050u);
        EXPECT_NEAR(Peak(tone), 0.6f, 0.01f);
        EXPECT_NEAR(RisingCrossings(tone, 0, tone.samples.size()), 110, 1);
    }
}

TEST(Synth, ExponentialSweepCoversItsRange)
{
    // 200 Hz to 800 Hz over one second: the cycles are the integral of f0 * (f1 / f0)^t, (f1 - f0) / ln(f1 / f0).
    const SampleBuffer sweep = Tone({.frequency = 200.0f, .endFrequency = 800.0f, .duration = 1.0f});
    const double expected = 600.0 / std::log(4.0);
    EXPECT_NEAR(RisingCrossings(sweep, 0, sweep.samples.size()), expected, 2.0);
    // The first tenth sweeps about 200 -> 229 Hz, the last 696 -> 800 Hz.
    const std::size_t tenth = sweep.samples.size() / 10;
    EXPECT_NEAR(RisingCrossings(sweep, 0, tenth), 21, 2);
    EXPECT_NEAR(RisingCrossings(sweep, sweep.samples.size() - tenth, sweep.samples.size()), 75, 2);
}

TEST(Synth, SeamlessToneLoopsWithoutAJump)
{
    // 61.3 Hz does not fit a whole number of cycles in one second; asked for a seamless loop it is nudged to 61.
    for (const bool seamless : {true, false})
    {
        SCOPED_TRACE(seamless ? "seamless" : "plain");
        const SampleBuffer tone = Tone({.frequency = 61.3f, .duration = 1.0f, .seamlessLoop = seamless});
        const Steps steps = MeasureSteps(tone);
        if (seamless)
        {
            EXPECT_LE(steps.seam, steps.interior * 1.01f);
            EXPECT_EQ(RisingCrossings(tone, 0, tone.samples.size()), 60); // the 61st starts at the seam
        }
        else
        {
            EXPECT_GT(steps.seam, 10.0f * steps.interior);
        }
    }
}

TEST(Synth, EnvelopeFollowsAttackDecaySustainRelease)
{
    const Envelope envelope{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.4f};
    struct Row
    {
        float time;
        float level;
    };
    // Over 2 s: attack 0..0.1, decay 0.1..0.3, sustain 0.3..1.6, release 1.6..2.
    constexpr std::array kRows{Row{0.0f, 0.0f}, Row{0.05f, 0.5f}, Row{0.1f, 1.0f}, Row{0.2f, 0.75f}, Row{0.3f, 0.5f},
                               Row{1.0f, 0.5f}, Row{1.8f, 0.25f}, Row{2.0f, 0.0f}, Row{-0.1f, 0.0f}, Row{3.0f, 0.0f}};
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.time);
        EXPECT_NEAR(EnvelopeLevel(envelope, row.time, 2.0f), row.level, 1e-4f);
    }
    // Squeezed into 0.35 s the stages shrink by half and the release starts from partway down the decay.
    EXPECT_NEAR(EnvelopeLevel(envelope, 0.05f, 0.35f), 1.0f, 1e-4f);
    EXPECT_NEAR(EnvelopeLevel(envelope, 0.15f, 0.35f), 0.5f, 1e-4f);
    EXPECT_NEAR(EnvelopeLevel(envelope, 0.25f, 0.35f), 0.25f, 1e-4f);

    SampleBuffer tone = Tone({.waveform = Waveform::Square, .duration = 2.0f, .amplitude = 1.0f, .dutyCycle = 1.0f});
    ApplyEnvelope(tone, envelope);
    EXPECT_NEAR(tone.samples[static_cast<std::size_t>(0.2f * 44100.0f)], 0.75f, 1e-3f);
    EXPECT_LT(tone.samples.back(), 1e-3f);
}

TEST(Synth, NoiseIsSeededAndFiltersDarkenIt)
{
    const SampleBuffer a = Noise({.duration = 0.2f, .seed = 5});
    const SampleBuffer b = Noise({.duration = 0.2f, .seed = 5});
    const SampleBuffer other = Noise({.duration = 0.2f, .seed = 6});
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, other.samples);
    EXPECT_LE(Peak(a), 0.5f);
    EXPECT_GT(Peak(a), 0.45f);
    const SampleBuffer dark = Noise({.duration = 0.2f, .seed = 5, .lowPassHz = 500.0f});
    EXPECT_LT(MeasureSteps(dark).interior, 0.2f * MeasureSteps(a).interior);
}

TEST(Synth, MixingAndConcatenationPlaceSamples)
{
    SampleBuffer base = Silence(0.1f);
    const SampleBuffer blip =
        Tone({.waveform = Waveform::Square, .duration = 0.1f, .amplitude = 0.25f, .dutyCycle = 1.0f});
    MixInto(base, blip, 0.05f, 2.0f);
    ASSERT_EQ(base.samples.size(), 6615u); // grown to 0.15 s
    EXPECT_EQ(base.samples[2204], 0.0f);
    EXPECT_FLOAT_EQ(base.samples[2205], 0.5f);
    EXPECT_FLOAT_EQ(base.samples.back(), 0.5f);

    const std::array pieces{Silence(0.1f), blip};
    const SampleBuffer joined = Concatenate(pieces);
    ASSERT_EQ(joined.samples.size(), 8820u);
    EXPECT_EQ(joined.samples[4409], 0.0f);
    EXPECT_FLOAT_EQ(joined.samples[4410], 0.25f);

    SampleBuffer loud = blip;
    Normalize(loud, 0.9f);
    EXPECT_FLOAT_EQ(Peak(loud), 0.9f);
}

TEST(Synth, MusicLoopRepeatsWithoutAClick)
{
    // 8 beats at 120 bpm = 4 s. The melody's last note (698 Hz, ending mid-cycle) is held to the very end, so its
    // release has to wrap round to the start, where every part begins with a rest. The bass part is half as long
    // and plays twice.
    MusicDesc desc;
    desc.parts.push_back({.notes = {{.key = -1, .beats = 1.0f}, {.key = 72, .beats = 3.0f}, {.key = 77, .beats = 4.0f}},
                          .waveform = Waveform::Sine});
    desc.parts.push_back({.notes = {{.key = -1, .beats = 1.0f}, {.key = 48, .beats = 1.0f}, {.key = -1, .beats = 2.0f}},
                          .waveform = Waveform::Sine});
    const SampleBuffer loop = MusicLoop(desc);
    ASSERT_EQ(loop.samples.size(), 4u * 44100u);

    const Steps steps = MeasureSteps(loop);
    EXPECT_LE(steps.seam, steps.interior);
    float tail = 0.0f;
    for (std::size_t i = 0; i < 4410; ++i)
    {
        tail = std::max(tail, std::abs(loop.samples[i]));
    }
    EXPECT_GT(tail, 0.05f);

    // Sines of different pitch add their energies: bass and melody sound together at 0.6 s and 2.6 s, the melody
    // alone at 1.2 s and 3.2 s, so the differences are the bass's energy, the same in both halves.
    const auto energy = [&](float from)
    {
        double sum = 0.0;
        for (auto i = static_cast<std::size_t>(from * 44100.0f);
             i < static_cast<std::size_t>((from + 0.25f) * 44100.0f); ++i)
        {
            sum += static_cast<double>(loop.samples[i]) * loop.samples[i];
        }
        return sum;
    };
    const double firstBass = energy(0.6f) - energy(1.2f);
    const double secondBass = energy(2.6f) - energy(3.2f);
    EXPECT_GT(firstBass, 0.3 * energy(1.2f));
    EXPECT_NEAR(secondBass, firstBass, 0.05 * firstBass);
}

} // namespace
} // namespace sf::audio
