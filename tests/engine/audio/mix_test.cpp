// The mix heard on rendered buffers: bus volumes and ducking, the master limiter, and loops without a seam.

#include "signal.h"

#include "engine/audio/mixer.h"
#include "engine/audio/sequence_renderer.h"
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <vector>

namespace sf::audio
{
namespace
{

using test::Span;

constexpr float kLevel = 0.4f;

// A constant level, so the rendered output shows the gain it went through.
SampleBuffer Flat(float level, float duration)
{
    return Tone({.waveform = Waveform::Square, .duration = duration, .amplitude = level, .dutyCycle = 1.0f});
}

SampleBuffer Render(Mixer& mixer, float seconds)
{
    SampleBuffer out{.sampleRate = mixer.GetSampleRate(), .channels = 2, .samples = {}};
    out.samples.resize(2 * static_cast<std::size_t>(seconds * static_cast<float>(mixer.GetSampleRate())));
    mixer.Render(out.samples);
    return out;
}

float LevelAfter(Mixer& mixer, float seconds)
{
    const SampleBuffer out = Render(mixer, seconds);
    return out.samples[out.samples.size() - 2];
}

TEST(Mix, BusVolumesScaleTheirVoicesAndTheInterfaceRidesTheEffectsVolume)
{
    struct Row
    {
        Bus bus;
        float music, effects, interface, master, expected;
    };
    for (const Row& row :
         {Row{Bus::Music, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f}, Row{Bus::Effects, 1.0f, 0.25f, 1.0f, 1.0f, 0.25f},
          Row{Bus::Interface, 1.0f, 0.5f, 1.0f, 1.0f, 0.5f}, Row{Bus::Interface, 0.0f, 0.5f, 0.5f, 0.5f, 0.125f},
          Row{Bus::Music, 0.8f, 0.0f, 0.0f, 0.5f, 0.4f}})
    {
        SCOPED_TRACE(static_cast<int>(row.bus));
        Mixer mixer;
        mixer.SetBusVolume(Bus::Music, row.music);
        mixer.SetBusVolume(Bus::Effects, row.effects);
        mixer.SetBusVolume(Bus::Interface, row.interface);
        mixer.SetMasterVolume(row.master);
        ASSERT_TRUE(mixer.Play(mixer.AddClip("flat", Flat(kLevel, 1.0f)), {.loop = true}, row.bus));
        EXPECT_NEAR(LevelAfter(mixer, 0.1f), kLevel * row.expected, 1e-4f);
    }
}

TEST(Mix, ExplosionsDipTheMusicBedAndDialogsHoldItDown)
{
    Mixer mixer;
    mixer.SetBusVolume(Bus::Music, 0.5f);
    const ClipHandle bed = mixer.AddClip("bed", Flat(kLevel, 1.0f));
    const ClipHandle sting = mixer.AddClip("sting", Flat(kLevel, 10.0f));
    ASSERT_TRUE(mixer.Play(bed, {.loop = true}, Bus::Music));
    EXPECT_NEAR(LevelAfter(mixer, 0.1f), 0.5f * kLevel, 1e-4f);

    mixer.DuckMusic(0.25f, 1.0f);
    EXPECT_NEAR(LevelAfter(mixer, 0.4f), 0.5f * 0.25f * kLevel, 1e-3f);
    // After the dip it comes back, over about half a second.
    const float recovering = LevelAfter(mixer, 0.8f);
    EXPECT_GT(recovering, 0.5f * 0.25f * kLevel);
    EXPECT_LT(recovering, 0.5f * kLevel);
    EXPECT_NEAR(LevelAfter(mixer, 4.0f), 0.5f * kLevel, 1e-3f);

    // A dialog holds the bed down for as long as it is open; a sting played with it is not ducked.
    mixer.HoldMusicDuck(0.35f);
    const VoiceHandle stingVoice = mixer.Play(sting, {}, Bus::Music);
    EXPECT_NEAR(LevelAfter(mixer, 5.0f), 0.5f * 0.35f * kLevel + 0.5f * kLevel, 1e-3f);
    mixer.Stop(stingVoice);
    mixer.HoldMusicDuck(1.0f);
    EXPECT_NEAR(LevelAfter(mixer, 4.0f), 0.5f * kLevel, 1e-3f);
}

TEST(Mix, DuckingMovesOnWhileTheNullBackendAdvances)
{
    Mixer mixer;
    mixer.DuckMusic(0.2f, 0.5f);
    mixer.Advance(0.3f);
    EXPECT_NEAR(mixer.GetMusicDuck(), 0.2f, 1e-3f);
    mixer.Advance(5.0f);
    EXPECT_NEAR(mixer.GetMusicDuck(), 1.0f, 1e-3f);
}

TEST(Mix, ThirtyTwoVoicesAtFullLevelStayUnderTheCeilingWithoutClipping)
{
    Mixer mixer;
    std::vector<ClipHandle> clips;
    for (int i = 0; i < 32; ++i)
    {
        const float frequency = 110.0f * static_cast<float>(1 + i % 8);
        clips.push_back(mixer.AddClip("tone" + std::to_string(i),
                                      Tone({.frequency = frequency, .duration = 0.5f, .amplitude = 1.0f})));
        ASSERT_TRUE(mixer.Play(clips.back(), {.volume = 1.0f, .pan = i % 2 == 0 ? -0.5f : 0.5f}));
    }
    const SampleBuffer out = Render(mixer, 0.4f);
    const float ceiling = Limiter(kDefaultSampleRate).GetCeiling();
    for (int channel : {0, 1})
    {
        SCOPED_TRACE(channel);
        const float peak = test::PeakOf({.buffer = out, .channel = channel});
        EXPECT_LE(peak, 1.0f);
        // A clamp would sit at 1.0 for long stretches; the limiter turns the whole mix down instead.
        EXPECT_LE(peak, ceiling + 1e-6f);
        EXPECT_GT(test::Rms({.buffer = out, .channel = channel}), 0.1f);
    }
}

SequencePart Instrument(int program)
{
    SequencePart part;
    part.program = program;
    return part;
}

// A short loop: a held chord on strings and a piano note that rings past the end of the loop.
Sequence RingingLoop()
{
    SequencePart strings = Instrument(48);
    strings.Chord(0.0f, {60, 64, 67}, 4.0f, 100);
    SequencePart piano = Instrument(0);
    piano.Add(3.0f, 72, 1.0f, 110);
    return {.name = "test/loop", .tempo = 240.0f, .lengthBeats = 4.0f, .loop = true, .parts = {strings, piano}};
}

TEST(Mix, RenderedMusicLoopsWithoutAClickAtItsSeam)
{
    Result<SampleBuffer> loop = RenderSequence(RingingLoop());
    ASSERT_TRUE(loop) << loop.GetError().message;
    ASSERT_EQ(loop.Value().channels, 2);
    EXPECT_NEAR(loop.Value().Duration(), 1.0f, 1e-3f);
    EXPECT_GT(test::Rms({.buffer = loop.Value()}), 0.01f);

    // Played through the mixer across its end: the wrap must be no larger a jump than the music's own.
    Mixer mixer;
    const std::size_t frames = loop.Value().FrameCount();
    const float inside = test::LargestStep({.buffer = loop.Value()});
    ASSERT_TRUE(mixer.Play(mixer.AddClip("loop", std::move(loop.Value())), {.loop = true}, Bus::Music));
    const SampleBuffer out = Render(mixer, 1.5f);
    for (int channel : {0, 1})
    {
        SCOPED_TRACE(channel);
        const float seam = test::LargestStep({.buffer = out, .channel = channel, .from = frames - 8, .to = frames + 8});
        EXPECT_LE(seam, inside);
    }
    // The first pass of a loop would start from silence while its end rings: the seam is only smooth because the
    // kept pass starts with the previous one's tail.
    EXPECT_GT(test::Rms({.buffer = out, .from = 0, .to = 64}), 1e-3f);
}

TEST(Mix, SequencesOutOfRangeAreRefusedWithOneLine)
{
    struct Row
    {
        const char* what;
        Sequence sequence;
    };
    SequencePart valid = Instrument(0);
    valid.Add(0.0f, 60, 1.0f);
    SequencePart badKey = Instrument(0);
    badKey.Add(0.0f, 128, 1.0f);
    SequencePart badProgram = Instrument(200);
    SequencePart badVelocity = Instrument(0);
    badVelocity.Add(0.0f, 60, 1.0f, 0);
    const std::vector<Row> rows{
        {"no parts", {.name = "x", .tempo = 120.0f, .lengthBeats = 4.0f, .loop = true, .parts = {}}},
        {"zero tempo", {.name = "x", .tempo = 0.0f, .lengthBeats = 4.0f, .loop = true, .parts = {valid}}},
        {"negative length", {.name = "x", .tempo = 120.0f, .lengthBeats = -1.0f, .loop = true, .parts = {valid}}},
        {"key", {.name = "x", .tempo = 120.0f, .lengthBeats = 4.0f, .loop = true, .parts = {badKey}}},
        {"program", {.name = "x", .tempo = 120.0f, .lengthBeats = 4.0f, .loop = true, .parts = {badProgram}}},
        {"velocity", {.name = "x", .tempo = 120.0f, .lengthBeats = 4.0f, .loop = true, .parts = {badVelocity}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Result<SampleBuffer> rendered = RenderSequence(row.sequence);
        ASSERT_FALSE(rendered);
        EXPECT_EQ(rendered.GetError().code, ErrorCode::InvalidInput);
        EXPECT_EQ(rendered.GetError().message.find('\n'), std::string::npos);
    }
    Result<SampleBuffer> missing =
        RenderSequence({.name = "x", .tempo = 120.0f, .lengthBeats = 1.0f, .loop = true, .parts = {valid}},
                       {.soundFont = "/nonexistent/soundfont.sf2"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.GetError().code, ErrorCode::Unsupported);
}

} // namespace
} // namespace sf::audio
