/*
 * Converts float sample buffers to ClipSamples and checks how little is lost, first value by value
 * against a table, then by rendering one tone from both forms. The second test also follows who
 * holds the compact samples: the caller and the mixer together, then the mixer alone. Both forms
 * go through the same mixer, one after the other.
 */
#include "engine/audio/clip_samples.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace sf::audio
{
namespace
{

TEST(ClipSamples, CompactKeepsEverySampleWithinOneStepAndClampsOverFullScale)
{
    struct Row
    {
        float in;
        float out;
    };
    constexpr float kStep = 1.0f / 32767.0f;
    // The buffer below has two channels, so the number of rows must stay even: 10 rows make 5
    // frames.
    constexpr std::array kRows{Row{0.0f, 0.0f},   Row{0.5f, 0.5f},        Row{-0.25f, -0.25f}, Row{1.0f, 1.0f},
                               Row{-1.0f, -1.0f}, Row{1.7f, 1.0f},        Row{-3.0f, -1.0f},   Row{kStep * 0.4f, 0.0f},
                               Row{1e-3f, 1e-3f}, Row{-0.9999f, -0.9999f}};
    SampleBuffer buffer{.sampleRate = 22050, .channels = 2, .samples = {}};
    for (const Row& row : kRows)
    {
        buffer.samples.push_back(row.in);
    }
    const ClipSamples compact = ClipSamples::Compact(buffer);
    EXPECT_EQ(compact.GetSampleRate(), 22050);
    EXPECT_EQ(compact.GetChannels(), 2);
    EXPECT_EQ(compact.GetFrameCount(), kRows.size() / 2);
    EXPECT_FLOAT_EQ(compact.GetDuration(), 5.0f / 22050.0f);
    for (size_t i = 0; i < kRows.size(); ++i)
    {
        SCOPED_TRACE(kRows[i].in);
        // Rounding to the nearest step loses at most half of one: -0.9999 is 32763.72 steps, kept
        // as 32764, which is 0.28 of a step off.
        EXPECT_NEAR(compact.At(i), kRows[i].out, 0.5f * kStep);
    }
}

TEST(ClipSamples, ACompactClipPlaysLikeItsFloatSourceAndIsSharedNotCopied)
{
    const SampleBuffer tone = Tone({.waveform = Waveform::Sine, .duration = 0.2f, .amplitude = 0.8f});
    auto shared = std::make_shared<const ClipSamples>(ClipSamples::Compact(tone));
    Mixer mixer;
    const ClipHandle exact = mixer.AddClip("tone", tone);
    const ClipHandle compact = mixer.AddClip("tone/compact", shared);
    ASSERT_TRUE(exact);
    ASSERT_TRUE(compact);
    // One reference is held here and one by the mixer.
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_FLOAT_EQ(mixer.GetClipLength(compact), mixer.GetClipLength(exact));

    std::vector<float> fromFloat(2 * 4000);
    std::vector<float> fromCompact(fromFloat.size());
    // A pitch other than 1 makes playback land between samples, so the comparison covers more than
    // the stored values.
    const VoiceHandle first = mixer.Play(exact, {.pitch = 0.7f});
    mixer.Render(fromFloat);
    // Otherwise this voice could sound on into the second render and spoil the comparison.
    mixer.Stop(first);
    ASSERT_TRUE(mixer.Play(compact, {.pitch = 0.7f}));
    mixer.Render(fromCompact);
    float loudest = 0.0f;
    for (size_t i = 0; i < fromFloat.size(); ++i)
    {
        EXPECT_NEAR(fromCompact[i], fromFloat[i], 1e-4f) << "sample " << i;
        loudest = std::max(loudest, fromFloat[i]);
    }
    // Two silent buffers would agree as well, so the tone must be shown to be there.
    EXPECT_GT(loudest, 0.5f);

    // The samples live while any holder does: the caller's reference may go first.
    shared.reset();
    EXPECT_TRUE(mixer.RemoveClip(exact));
    ASSERT_TRUE(mixer.Play(compact));
    std::vector<float> again(fromFloat.size());
    mixer.Render(again);
    EXPECT_GT(*std::max_element(again.begin(), again.end()), 0.5f);
    // A null pointer is refused with an empty handle.
    EXPECT_FALSE(mixer.AddClip("nothing", std::shared_ptr<const ClipSamples>()));
}

} // namespace
} // namespace sf::audio
