// Sounds in the world heard through the AudioSystem and a capturing null backend: distance, Doppler, engines and
// the music's intensity layer. Fixed 1/64 s frames.

#include "signal.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound.h"
#include "engine/audio/music_intensity.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/modules/engine_modules.h"

#include <gtest/gtest.h>

#include <memory>

namespace sf::audio
{
namespace
{

// A power of two, so the frame time is exact in binary and 64 frames add up to exactly one second.
constexpr float kFrame = 1.0f / 64.0f;

// An engine with only the audio module, one listener that stays where it was created, and a
// backend that records the mix. Tests run frames, then take what was captured since the last take.
class WorldSound : public testing::Test
{
  protected:
    WorldSound() : m_audio(modules::InstallOnly<AudioSystem>(m_engine, modules::Module::Audio))
    {
        // TakeCapture casts the backend to this type without a check, so a test must not install
        // another kind.
        m_audio.SetBackend(std::make_unique<NullAudioBackend>(true));
        m_engine.CreateObject("ears").AddComponent<AudioListener>();
    }

    Mixer& GetMixer() { return m_audio.GetMixer(); }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_engine.RunFrame(kFrame);
        }
    }
    SampleBuffer TakeCapture() { return static_cast<NullAudioBackend&>(m_audio.GetBackend()).TakeCapture(); }
    // Adds a looping source at full spatial blend, so that its position shapes what is heard. The
    // engine keeps the object; the reference is for changing or destroying it later.
    AudioSource& Speaker(const core::Vec3& position, ClipHandle clip)
    {
        core::GameObject& object = m_engine.CreateObject("speaker");
        object.GetTransform().SetPosition(position);
        AudioSource* source = object.AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->spatialBlend = 1.0f;
        return *source;
    }
    // What a looping noise sounds like from `distance` metres ahead.
    SampleBuffer NoiseFrom(float distance)
    {
        const ClipHandle noise = GetMixer().AddClip("noise", Noise({.duration = 1.0f, .amplitude = 0.5f}));
        AudioSource& source = Speaker({0.0f, 0.0f, distance}, noise);
        // The first two frames let the source start, and their sound is thrown away. The 32 that
        // follow give half a second to measure.
        RunFrames(2);
        (void)TakeCapture();
        RunFrames(32);
        SampleBuffer heard = TakeCapture();
        // The source must be gone before the next call, or the near noise would still sound in the
        // measurement of the far one.
        m_engine.Destroy(source.GetGameObject());
        RunFrames(1);
        return heard;
    }

    // Declared before m_audio, because the constructor installs the audio system into this engine.
    core::Engine m_engine;
    AudioSystem& m_audio;
};

TEST_F(WorldSound, ADistantSourceIsQuieterAndDullerThanANearOne)
{
    const SampleBuffer near = NoiseFrom(3.0f);
    const SampleBuffer far = NoiseFrom(300.0f);
    EXPECT_LT(test::Rms({.buffer = far}), 0.1f * test::Rms({.buffer = near}));
    EXPECT_LT(test::Brightness({.buffer = far}), 0.7f * test::Brightness({.buffer = near}));
}

TEST_F(WorldSound, ASourceToOneSideIsLouderOnThatSide)
{
    const ClipHandle noise = GetMixer().AddClip("noise", Noise({.duration = 1.0f, .amplitude = 0.5f}));
    // Ten metres along positive x, the side that channel 1 plays.
    Speaker({10.0f, 0.0f, 0.0f}, noise);
    RunFrames(16);
    const SampleBuffer heard = TakeCapture();
    EXPECT_GT(test::Rms({.buffer = heard, .channel = 1}), 3.0f * test::Rms({.buffer = heard, .channel = 0}));
}

TEST_F(WorldSound, AFastSourceRisesInPitchComingAndFallsGoing)
{
    const ClipHandle hum = GetMixer().AddClip("hum", Tone({.duration = 1.0f, .seamlessLoop = true}));
    AudioSource& source = Speaker({0.0f, 0.0f, 200.0f}, hum);
    core::Transform& transform = source.GetTransform();
    RunFrames(1);
    constexpr float kSpeed = 60.0f;
    // Moves the source 60 / 64 = 0.9375 m a frame for 8 frames, 7.5 m in all, and returns the
    // pitch of its voice. No velocity is set anywhere, so the shift must come from the change of
    // position. The voice is read without a check, which relies on the looping clip still playing.
    const auto pitchWhileMoving = [&](float direction)
    {
        for (int i = 0; i < 8; ++i)
        {
            transform.SetPosition(transform.GetPosition() + core::Vec3{0.0f, 0.0f, direction * kSpeed * kFrame});
            RunFrames(1);
        }
        return GetMixer().GetVoice(source.GetVoice())->params.pitch;
    };
    // With sound at about 343 m/s, a source coming at 60 m/s is heard at 343 / 283 = 1.21 times
    // its pitch and one going away at 343 / 403 = 0.85. The limits of 1.1 and 0.9 leave room on
    // both sides.
    EXPECT_GT(pitchWhileMoving(-1.0f), 1.1f);
    // Puts the source behind the listener, so the same direction of travel now leads away. The
    // extra frame keeps this leap of about 200 m out of the steps that are measured.
    transform.SetPosition({0.0f, 0.0f, -10.0f});
    RunFrames(1);
    EXPECT_LT(pitchWhileMoving(-1.0f), 0.9f);
    // The source keeps moving, so a pitch of exactly 1 shows that the level alone switches the
    // effect off.
    source.dopplerLevel = 0.0f;
    EXPECT_FLOAT_EQ(pitchWhileMoving(-1.0f), 1.0f);
}

TEST_F(WorldSound, EnginePitchRisesWithSpeedAndThrottleOpensItsLoad)
{
    core::GameObject& car = m_engine.CreateObject("car");
    car.GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    EngineSound& engine = *car.AddComponent<EngineSound>();
    engine.kind = EngineKind::Car;
    // Holds one speed and throttle for 128 frames, two seconds, so that pitch and load can reach
    // their targets. That sound is dropped and the next half second returned. GetPitch and GetLoad
    // then describe the state just captured.
    const auto settle = [&](float speed, float throttle)
    {
        engine.SetSpeed(speed);
        engine.SetThrottle(throttle);
        RunFrames(128);
        (void)TakeCapture();
        RunFrames(32);
        return TakeCapture();
    };
    const SampleBuffer idle = settle(0.0f, 0.0f);
    const float idlePitch = engine.GetPitch();
    const SampleBuffer cruising = settle(20.0f, 0.0f);
    const float cruisePitch = engine.GetPitch();
    EXPECT_NEAR(idlePitch, engine.idlePitch, 1e-3f);
    EXPECT_GT(cruisePitch, idlePitch * 1.5f);
    (void)settle(40.0f, 0.0f);
    // Pitch still climbs between 20 and 40, so it has not reached a ceiling at cruising speed.
    EXPECT_GT(engine.GetPitch(), cruisePitch);
    // What is heard: the rendered engine's fundamental rises with it.
    EXPECT_GT(test::CrossingRate({.buffer = cruising}), 1.3f * test::CrossingRate({.buffer = idle}));

    // Captured anew after the run at 40. Both recordings share the speed of 20, which leaves the
    // throttle as the only difference between them.
    const SampleBuffer closed = settle(20.0f, 0.0f);
    const SampleBuffer open = settle(20.0f, 1.0f);
    EXPECT_GT(engine.GetLoad(), 0.99f);
    EXPECT_GT(test::Rms({.buffer = open}), 1.5f * test::Rms({.buffer = closed}));
    EXPECT_GT(test::Brightness({.buffer = open}), test::Brightness({.buffer = closed}));
    ASSERT_NE(engine.GetSource(), nullptr);
    // The clip is looked up by name to show that `kind` chose the loop that is playing.
    EXPECT_EQ(GetMixer().GetVoice(engine.GetSource()->GetVoice())->clip, GetMixer().FindClip("engine/car"));
}

TEST_F(WorldSound, EveryMachineHasItsOwnEngineLoop)
{
    for (EngineKind kind : {EngineKind::Car, EngineKind::Bike, EngineKind::Rotor, EngineKind::Plane})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        const ClipHandle clip = EngineClip(GetMixer(), kind);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(GetMixer().GetClipLength(clip), 1.0f, 1e-3f);
        // Asking again must return the handle already made. With four kinds asked for twice, the
        // count of 4 below also shows that no two kinds share a clip.
        EXPECT_EQ(EngineClip(GetMixer(), kind), clip);
    }
    EXPECT_EQ(GetMixer().GetClipCount(), 4u);
}

TEST_F(WorldSound, TheIntensityLayerRisesWithThreatFollowsTheTrackAndFallsBackAfter)
{
    core::GameObject& camera = m_engine.CreateObject("camera");
    AudioSource& track = *camera.AddComponent<AudioSource>();
    // Track and layer are both two seconds long, so their playback times can be compared directly.
    track.clip = GetMixer().AddClip("track", Tone({.duration = 2.0f, .seamlessLoop = true}));
    track.loop = true;
    track.bus = Bus::Music;
    track.volume = 0.8f;
    MusicIntensity& intensity = *camera.AddComponent<MusicIntensity>();
    intensity.music = core::Ref<AudioSource>(&track);
    intensity.layer = GetMixer().AddClip("layer", Tone({.frequency = 660.0f, .duration = 2.0f, .seamlessLoop = true}));
    RunFrames(8);
    const std::optional<VoiceState> calm = GetMixer().GetVoice(intensity.GetLayerVoice());
    ASSERT_TRUE(calm);
    EXPECT_EQ(calm->bus, Bus::Music);
    // The layer already plays, at volume 0, before there is any threat. That is how it can be in
    // step with the track when it becomes audible.
    EXPECT_FLOAT_EQ(calm->params.volume, 0.0f);
    EXPECT_NEAR(calm->time, GetMixer().GetVoice(track.GetVoice())->time, 1e-4f);

    intensity.ReportThreat(1.0f);
    RunFrames(64);
    EXPECT_FLOAT_EQ(intensity.GetIntensity(), 1.0f);
    // At full intensity the layer is as loud as the track it follows, 0.8 here, and not at volume
    // 1.
    EXPECT_NEAR(GetMixer().GetVoice(intensity.GetLayerVoice())->params.volume, 0.8f, 1e-4f);
    // It holds for a while after the last report, then falls back.
    RunFrames(64 * 2);
    // Three seconds have passed since the single report. The checks below come at 6 s, when the
    // fall must have begun, and at 10 s, when it must be over.
    EXPECT_FLOAT_EQ(intensity.GetIntensity(), 1.0f);
    RunFrames(64 * 3);
    EXPECT_LT(intensity.GetIntensity(), 1.0f);
    RunFrames(64 * 4);
    EXPECT_FLOAT_EQ(intensity.GetIntensity(), 0.0f);

    // The layer stops and restarts with the track, in step.
    track.Stop();
    // Stopping is seen on the next frame, and the layer's voice must then be gone rather than
    // silent.
    RunFrames(1);
    EXPECT_FALSE(GetMixer().GetVoice(intensity.GetLayerVoice()));
    track.Play();
    RunFrames(3);
    EXPECT_NEAR(GetMixer().GetVoice(intensity.GetLayerVoice())->time, GetMixer().GetVoice(track.GetVoice())->time,
                1e-4f);
}

} // namespace
} // namespace sf::audio
