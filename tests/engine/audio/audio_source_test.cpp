/*
 * Plays short generated clips through AudioSource components and checks the playback time, the
 * voice count, and the volume and pan that reach the mixer. MakeSource builds a source that has
 * not started, RunFrames moves the engine on by sixtieths of a second, and the mixer behind
 * m_audio tells what is sounding. The expected values follow from the clip lengths in frames: the
 * 0.5 s blip lasts 30 and the 2 s tone 120.
 */
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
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

constexpr float kFrame = 1.0f / 60.0f;

// An engine with an audio system on the null backend and two cached clips: a 0.5 s blip and a 2 s tone.
class AudioSourceTest : public testing::Test
{
  protected:
    AudioSourceTest() : m_audio(modules::InstallOnly<AudioSystem>(m_engine, modules::Module::Audio))
    {
        m_blip = Mixer().AddClip("blip", Tone({.duration = 0.5f}));
        m_tone = Mixer().AddClip("tone", Tone({.duration = 2.0f}));
    }

    // The return type needs its audio:: prefix, because inside this class the plain name Mixer
    // means the method.
    audio::Mixer& Mixer() { return m_audio.GetMixer(); }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_engine.RunFrame(kFrame);
        }
    }
    AudioSource& MakeSource(ClipHandle clip, bool playOnAwake = false)
    {
        AudioSource* source = m_engine.CreateObject("speaker").AddComponent<AudioSource>();
        // Setting the fields after AddComponent is early enough for playOnAwake, which is acted on
        // in the first frame.
        source->clip = clip;
        source->playOnAwake = playOnAwake;
        return *source;
    }

    // Must stay declared before m_audio: members are initialised in declaration order, and m_audio
    // is bound to the system installed into this engine.
    core::Engine m_engine;
    AudioSystem& m_audio;
    ClipHandle m_blip;
    ClipHandle m_tone;
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheFirstFrameAndEndsAfterTheClip)
{
    AudioSource& source = MakeSource(m_blip, true);
    EXPECT_FALSE(source.IsPlaying());
    RunFrames(1);
    ASSERT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.GetTime(), kFrame, 1e-5f);
    // 1 + 28 frames reach 0.483 s, just short of the end. The 30th completes 0.5 s, after which
    // the voice is gone and the time reads 0.
    RunFrames(28);
    EXPECT_TRUE(source.IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetTime(), 0.0f);
    EXPECT_EQ(Mixer().GetVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, SoundsRunOnRealTimeWhileTheGameIsStopped)
{
    AudioSource& source = MakeSource(m_tone);
    source.loop = true;
    source.Play();
    // Set before the first frame, so game time never leaves 0 while the sound still advances by
    // 150 / 60 = 2.5 s.
    m_engine.SetTimeScale(0.0f);
    RunFrames(150);
    EXPECT_FLOAT_EQ(m_engine.GetTime().time, 0.0f);
    ASSERT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.GetTime(), 0.5f, 1e-3f); // 2.5 s into a 2 s loop
}

TEST_F(AudioSourceTest, OneShotsOverlapTheMainClipAndStopEndsAll)
{
    AudioSource& source = MakeSource(m_tone);
    source.Play();
    // A one-shot takes a voice of its own beside the main clip, so there are 1 + 2 = 3. After 30
    // frames both blips are over and the tone remains.
    source.PlayOneShot(m_blip, 0.5f);
    source.PlayOneShot(m_blip);
    EXPECT_EQ(Mixer().GetVoiceCount(), 3u);
    RunFrames(30);
    EXPECT_EQ(Mixer().GetVoiceCount(), 1u);
    EXPECT_TRUE(source.IsPlaying());

    source.PlayOneShot(m_blip);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // A whole second passes during the pause, yet the time stays at the 0.5 s reached before it.
    RunFrames(60);
    EXPECT_NEAR(source.GetTime(), 0.5f, 1e-3f);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Mixer().GetVoiceCount(), 0u);
    // Counts the three one-shots of this clip; the tone's own play is not among them.
    EXPECT_EQ(Mixer().GetClipInfo(m_blip)->playCount, 3u);
}

TEST_F(AudioSourceTest, DisablingStopsAndReEnablingPlaysOnAwakeAgain)
{
    AudioSource& source = MakeSource(m_tone, true);
    RunFrames(30);
    ASSERT_NEAR(source.GetTime(), 0.5f, 1e-3f);
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Mixer().GetVoiceCount(), 0u);
    source.Play(); // an inactive source stays silent
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Mixer().GetVoiceCount(), 0u);
    // Playback begins again from the start: one frame later the time is 1/60 s, not 0.5 s and a
    // frame.
    source.GetGameObject().SetActive(true);
    RunFrames(1);
    EXPECT_NEAR(source.GetTime(), kFrame, 1e-5f);
}

TEST_F(AudioSourceTest, PositionedSoundFollowsObjectAndListener)
{
    core::GameObject& ears = m_engine.CreateObject("ears");
    ears.AddComponent<AudioListener>();
    AudioSource& source = MakeSource(m_tone);
    source.spatialBlend = 1.0f;
    source.GetTransform().SetPosition({4.0f, 0.0f, 0.0f});
    source.Play();
    // Looks the voice up on each call and returns a copy of its settings, so a check sees the
    // latest frame. The voice must exist, as the result is dereferenced unchecked.
    const auto params = [&] { return Mixer().GetVoice(source.GetVoice())->params; };
    // Volume falls as one over the distance, 1/4 at 4 units, and is already right after Play,
    // before any frame.
    EXPECT_NEAR(params().volume, 0.25f, 1e-5f);
    EXPECT_NEAR(params().pan, 1.0f, 1e-5f);

    // The next frame picks up a move of the source and a half turn of the listener: now on its right again.
    source.GetTransform().SetPosition({-2.0f, 0.0f, 0.0f});
    ears.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    // Times 1/2 for the new distance of 2, this gives the 0.4 expected below.
    source.volume = 0.8f;
    RunFrames(1);
    EXPECT_NEAR(params().volume, 0.4f, 1e-5f);
    EXPECT_NEAR(params().pan, 1.0f, 1e-4f);

    // Switching the listener off leaves it at the origin facing +Z: the source is on the left.
    ears.SetActive(false);
    RunFrames(1);
    EXPECT_NEAR(params().pan, -1.0f, 1e-4f);
}

TEST_F(AudioSourceTest, ClipAtPointRemovesItsObjectWhenDone)
{
    m_engine.SetTimeScale(0.0f);
    PlayClipAtPoint(m_engine, m_blip, {0.0f, 0.0f, 2.0f}, 0.5f);
    core::GameObject* temporary = m_engine.Find("One-shot sound");
    ASSERT_NE(temporary, nullptr);
    const AudioSource* source = temporary->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // With no listener in the scene, distance counts from the origin: 0.5 * 1/2 for 2 units gives
    // 0.25.
    EXPECT_NEAR(Mixer().GetVoice(source->GetVoice())->params.volume, 0.25f, 1e-5f);
    // One frame short of the blip's 30. The next one ends the sound and removes the object,
    // although game time is stopped.
    RunFrames(29);
    EXPECT_NE(m_engine.Find("One-shot sound"), nullptr);
    RunFrames(1);
    EXPECT_EQ(m_engine.Find("One-shot sound"), nullptr);

    // Nothing to play: the object does not linger.
    PlayClipAtPoint(m_engine, ClipHandle{}, {0.0f, 0.0f, 0.0f});
    RunFrames(1);
    EXPECT_EQ(m_engine.Find("One-shot sound"), nullptr);
}

} // namespace
} // namespace sf::audio
