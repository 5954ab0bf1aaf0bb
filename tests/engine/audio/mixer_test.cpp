/*
 * Drives a Mixer with no audio device and checks clip storage, voice lifetime, pausing, gains,
 * mixing and who gives way when the voices run out. Time moves in two ways: a NullAudioBackend
 * update advances the voices by a number of seconds, and Render advances them by the frames it
 * writes. Clips hold constant levels, so an output sample is a product or sum of gains that can be
 * worked out by hand. Handles are kept after their clip or voice has gone, to check that they read
 * as gone.
 */
#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace sf::audio
{
namespace
{

constexpr float kFrame = 1.0f / 60.0f;

// A constant level for `duration` seconds, so rendered output shows gains directly.
SampleBuffer Level(float level, float duration, int sampleRate = kDefaultSampleRate)
{
    // With a duty cycle of 1 the high part of the square wave fills the whole period, so the
    // signal stays at `level` with no swing to the low side.
    return Tone({.waveform = Waveform::Square,
                 .duration = duration,
                 .amplitude = level,
                 .dutyCycle = 1.0f,
                 .sampleRate = sampleRate});
}

// Runs whole frames of the null backend until the voice ends; returns how many it took (or `limit`).
int FramesUntilEnd(Mixer& mixer, VoiceHandle voice, int limit = 1000)
{
    NullAudioBackend backend;
    // The voice is looked up before the update, so a voice that is already gone gives 0 and one
    // that ends during the 30th update gives 30. The limit keeps a voice that does not end from
    // hanging the test; 1000 frames are about 16.7 s.
    for (int frame = 0; frame < limit; ++frame)
    {
        if (!mixer.GetVoice(voice))
        {
            return frame;
        }
        backend.Update(mixer, kFrame);
    }
    return limit;
}

TEST(Mixer, ClipCacheKeepsOneClipPerName)
{
    // Two slots are just enough for "click" and "hum", which makes "boom" the clip that does not
    // fit.
    Mixer mixer({.maxClips = 2});
    const ClipHandle click = mixer.AddClip("click", Level(0.5f, 0.5f));
    ASSERT_TRUE(click);
    // A name already in the cache gives back the existing handle. The new buffer is dropped: the
    // length checked below is still 0.5 s, not 2 s.
    EXPECT_EQ(mixer.AddClip("click", Level(0.1f, 2.0f)), click);
    EXPECT_EQ(mixer.FindClip("click"), click);
    EXPECT_FALSE(mixer.FindClip("boom"));
    EXPECT_FLOAT_EQ(mixer.GetClipLength(click), 0.5f);
    EXPECT_EQ(mixer.GetClipInfo(click)->name, "click");

    test::LogCapture capture;
    ASSERT_TRUE(mixer.AddClip("hum", Level(0.5f, 0.5f)));
    // The pool is full here, so the handle comes back empty and the refusal is logged once.
    EXPECT_FALSE(mixer.AddClip("boom", Level(0.5f, 0.5f)));
    EXPECT_EQ(capture.Count("pool.full"), 1);

    const VoiceHandle voice = mixer.Play(click);
    ASSERT_TRUE(mixer.IsPlaying(voice));
    // Removing a clip also ends the voices playing it. After that the handle is stale: lookups
    // find nothing, a second removal reports false and the length reads as 0.
    EXPECT_TRUE(mixer.RemoveClip(click));
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_FALSE(mixer.GetClipInfo(click));
    EXPECT_FALSE(mixer.RemoveClip(click));
    EXPECT_FLOAT_EQ(mixer.GetClipLength(click), 0.0f);
    // The freed slot takes a new clip, and the old handle still reads as gone.
    const ClipHandle boom = mixer.AddClip("boom", Level(0.5f, 0.5f));
    ASSERT_TRUE(boom);
    EXPECT_FALSE(mixer.GetClipInfo(click));
}

TEST(Mixer, OneShotEndsAfterItsLengthAtItsPitch)
{
    struct Row
    {
        const char* name;
        int clipRate;
        float pitch;
        int frames;
    };
    // A 0.5 s clip lasts 30 frames of 1/60 s at pitch 1 whatever its own rate; pitch 2 halves that.
    constexpr std::array kRows{Row{"mixer rate", kDefaultSampleRate, 1.0f, 30}, Row{"half rate", 22050, 1.0f, 30},
                               Row{"double pitch", kDefaultSampleRate, 2.0f, 15}, Row{"half pitch", 22050, 0.5f, 60}};
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        // A new mixer for each row keeps the play count at 1 and lets the voice count return to 0.
        Mixer mixer;
        const ClipHandle clip = mixer.AddClip("blip", Level(0.5f, 0.5f, row.clipRate));
        // Length in frames is clip length / pitch x 60, so half pitch gives 0.5 / 0.5 x 60 = 60.
        const VoiceHandle voice = mixer.Play(clip, {.pitch = row.pitch});
        EXPECT_EQ(FramesUntilEnd(mixer, voice), row.frames);
        EXPECT_FALSE(mixer.IsPlaying(voice));
        EXPECT_EQ(mixer.GetVoiceCount(), 0u);
        EXPECT_EQ(mixer.GetClipInfo(clip)->playCount, 1u);
    }
}

TEST(Mixer, LoopKeepsGoingUntilStopped)
{
    Mixer mixer;
    NullAudioBackend backend;
    const VoiceHandle voice = mixer.Play(mixer.AddClip("hum", Level(0.5f, 0.5f)), {.loop = true});
    for (int frame = 0; frame < 100; ++frame)
    {
        backend.Update(mixer, kFrame);
    }
    ASSERT_TRUE(mixer.IsPlaying(voice));
    // The position wraps within the clip: 100 frames are 1.6667 s, which is three full loops of
    // 0.5 s and 0.1667 s into the fourth. The tolerance absorbs the rounding of 100 added steps.
    EXPECT_NEAR(mixer.GetVoice(voice)->time, std::fmod(100.0f / 60.0f, 0.5f), 1e-4f);

    EXPECT_TRUE(mixer.Stop(voice));
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_FALSE(mixer.GetVoice(voice));
    // Stopping made the handle stale, so a second stop and a parameter change both report false.
    EXPECT_FALSE(mixer.Stop(voice));
    EXPECT_FALSE(mixer.SetParams(voice, {}));
}

TEST(Mixer, PausedVoicesHoldTheirPlace)
{
    Mixer mixer;
    NullAudioBackend backend;
    const ClipHandle clip = mixer.AddClip("tone", Level(0.5f, 2.0f));
    const VoiceHandle first = mixer.Play(clip);
    // The last argument is the start position, so this voice begins 1 s into the 2 s clip and
    // stays clear of its end throughout the test.
    const VoiceHandle second = mixer.Play(clip, {}, Bus::Effects, 1.0f);
    backend.Update(mixer, 0.25f);
    ASSERT_TRUE(mixer.SetPaused(first, true));
    // A paused voice does not count as playing, yet it keeps its slot and GetVoice still finds it.
    EXPECT_FALSE(mixer.IsPlaying(first));
    backend.Update(mixer, 0.25f);
    EXPECT_FLOAT_EQ(mixer.GetVoice(first)->time, 0.25f);
    // The second voice took both updates, 1.0 + 0.25 + 0.25 = 1.5, while the first was held after
    // one.
    EXPECT_FLOAT_EQ(mixer.GetVoice(second)->time, 1.5f);

    mixer.SetPausedAll(true);
    backend.Update(mixer, 0.25f);
    EXPECT_FLOAT_EQ(mixer.GetVoice(second)->time, 1.5f);
    // Both the mixer-wide pause and the first voice's own are lifted before the last update, so
    // both voices move on by 0.25 s from where they were held.
    mixer.SetPausedAll(false);
    mixer.SetPaused(first, false);
    backend.Update(mixer, 0.25f);
    EXPECT_FLOAT_EQ(mixer.GetVoice(first)->time, 0.5f);
    EXPECT_FLOAT_EQ(mixer.GetVoice(second)->time, 1.75f);
}

TEST(Mixer, RenderAppliesVolumesAndPan)
{
    struct Row
    {
        const char* name;
        Bus bus;
        float pan;
        float left;
        float right;
    };
    // Master 0.5 x effects 0.5 x voice 0.8 x level 0.5 = 0.1 on each side at the centre; music is at 1.
    constexpr std::array kRows{
        Row{"centre", Bus::Effects, 0.0f, 0.1f, 0.1f}, Row{"right", Bus::Effects, 1.0f, 0.0f, 0.1f},
        Row{"half left", Bus::Effects, -0.5f, 0.1f, 0.05f}, Row{"music bus", Bus::Music, 0.0f, 0.2f, 0.2f}};
    // Panning turns down the far side and leaves the near side at full gain: at -0.5 the left
    // stays at 0.1 and the right falls to 0.05.
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        Mixer mixer;
        mixer.SetMasterVolume(0.5f);
        mixer.SetBusVolume(Bus::Effects, 0.5f);
        const VoiceHandle voice =
            mixer.Play(mixer.AddClip("level", Level(0.5f, 1.0f)), {.volume = 0.8f, .pan = row.pan}, row.bus);
        // Output is interleaved stereo, so this holds 441 frames, the 0.01 s that the voice's time
        // must show afterwards. Samples 200 and 201 are the left and right of frame 100.
        std::vector<float> out(2 * 441);
        mixer.Render(out);
        EXPECT_NEAR(out[200], row.left, 1e-6f);
        EXPECT_NEAR(out[201], row.right, 1e-6f);
        EXPECT_NEAR(mixer.GetVoice(voice)->time, 0.01f, 1e-6f);
    }
}

TEST(Mixer, RenderMixesVoicesAndEndsOneShotsInsideTheBlock)
{
    Mixer mixer;
    // 100 frames of 0.25 and 300 frames of 0.5 played together.
    const ClipHandle shortClip = mixer.AddClip("short", {.samples = std::vector<float>(100, 0.25f)});
    const ClipHandle longClip = mixer.AddClip("long", {.samples = std::vector<float>(300, 0.5f)});
    const VoiceHandle shortVoice = mixer.Play(shortClip);
    ASSERT_TRUE(mixer.Play(longClip));
    // The block outlasts both clips, so one render covers the overlap, the long clip alone and the
    // silence after frame 300.
    std::vector<float> out(2 * 400);
    mixer.Render(out);
    // Frame 50 has both clips, 0.25 + 0.5; frame 150 has the long one alone; frame 350 has
    // neither.
    EXPECT_FLOAT_EQ(out[2 * 50], 0.75f);
    EXPECT_FLOAT_EQ(out[2 * 150], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 350], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(shortVoice));
    EXPECT_EQ(mixer.GetVoiceCount(), 0u);

    // Over full scale the limiter holds the sum under its ceiling instead of clipping it.
    ASSERT_TRUE(mixer.Play(shortClip));
    ASSERT_TRUE(mixer.Play(longClip));
    // The raw sum is now 0.25 + 0.5 + 0.5 = 1.25 at frame 50 and 1.0 at frame 150, where the short
    // clip has ended.
    ASSERT_TRUE(mixer.Play(longClip));
    mixer.Render(out);
    const float ceiling = Limiter(kDefaultSampleRate).GetCeiling();
    EXPECT_NEAR(out[2 * 50], ceiling, 1e-4f);
    EXPECT_LE(out[2 * 150], ceiling);
    EXPECT_GT(out[2 * 150], 0.75f);
}

TEST(Mixer, FullVoicePoolGivesWayByPriority)
{
    Mixer mixer({.maxVoices = 2});
    const ClipHandle clip = mixer.AddClip("tone", Level(0.5f, 1.0f));
    test::LogCapture capture;
    const VoiceHandle music = mixer.Play(clip, {.priority = priority::kEssential}, Bus::Music);
    const VoiceHandle oldShot = mixer.Play(clip, {.priority = priority::kBackground});
    ASSERT_TRUE(music);
    ASSERT_TRUE(oldShot);
    // A shot as unimportant as the oldest one takes its place; the music stays.
    const VoiceHandle newShot = mixer.Play(clip, {.priority = priority::kBackground});
    EXPECT_TRUE(newShot);
    EXPECT_FALSE(mixer.GetVoice(oldShot));
    EXPECT_TRUE(mixer.IsPlaying(music));
    // A player sound pushes the background shot out, but nothing may push the music out for a lesser sound.
    const VoiceHandle player = mixer.Play(clip, {.priority = priority::kPlayer});
    EXPECT_TRUE(player);
    EXPECT_FALSE(mixer.GetVoice(newShot));
    // The two voices left are essential and player sounds, so a normal one finds nothing to
    // replace and gets no handle. This refusal is the single "pool.full" entry; the two
    // replacements above logged none.
    EXPECT_FALSE(mixer.Play(clip, {.priority = priority::kNormal}));
    EXPECT_EQ(capture.Count("pool.full"), 1);
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_TRUE(mixer.IsPlaying(player));
    mixer.Stop(player);
    EXPECT_TRUE(mixer.Play(clip));
    // Music, both background shots, the player sound and the last play make five; the refused play
    // is not counted.
    EXPECT_EQ(mixer.GetClipInfo(clip)->playCount, 5u);
}

} // namespace
} // namespace sf::audio
