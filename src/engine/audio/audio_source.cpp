/*
 * Plays a main clip and overlapping one-shots through mixer voices, of which the source keeps only
 * the handles. Play and PlayOneShot turn the fields and the spatial mix into voice parameters,
 * start a voice and ask the AudioSystem to watch the source. From then on Refresh sends fresh
 * parameters to those voices and ForgetEnded drops the handles of finished ones. Disabling the
 * source stops everything it plays.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace sf::audio
{

SF_DEFINE_CLASS(AudioSource)
void AudioSource::Describe(Builder& c)
{
    c.Operation("Play", &AudioSource::Play);
    c.Operation("Stop", &AudioSource::Stop);
    c.Operation("Pause", &AudioSource::Pause);
    c.Operation("UnPause", &AudioSource::UnPause);
    c.Field("volume", &AudioSource::volume);
    c.Field("pitch", &AudioSource::pitch);
    c.Field("loop", &AudioSource::loop);
    c.Field("playOnAwake", &AudioSource::playOnAwake);
    c.Field("spatialBlend", &AudioSource::spatialBlend);
    c.Field("rolloff", &AudioSource::rolloff);
    c.Field("minDistance", &AudioSource::minDistance);
    c.Field("maxDistance", &AudioSource::maxDistance);
    c.Field("bus", &AudioSource::bus);
    c.Field("dopplerLevel", &AudioSource::dopplerLevel);
    c.Field("priority", &AudioSource::priority);
    c.Field("lowPassHz", &AudioSource::lowPassHz);
}

// Reports a missing system, so it serves the calls that need one to do their work; Stop and the
// queries ask the engine directly and stay quiet without it.
AudioSystem* AudioSource::FindSystem() const
{
    AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>();
    SF_FAIL_IF(system == nullptr, "audio.no-system", nullptr);
    return system;
}

// A cutoff of 0 means no filter, so the lower value is taken only when both are set: 2000 and 800
// give 800, while 0 and 800 also give 800 through the max. Volumes multiply: a volume of 0.5, a
// scale of 0.5 and a mix gain of 0.5 give 0.125.
VoiceParams AudioSource::ParamsFor(const SpatialMix& mix, float volumeScale, bool loops) const
{
    // The darker of the source's own filter and the air's.
    const float cutoff = lowPassHz > 0.0f && mix.lowPassHz > 0.0f ? std::min(lowPassHz, mix.lowPassHz)
                                                                  : std::max(lowPassHz, mix.lowPassHz);
    return {.volume = volume * volumeScale * mix.gain,
            .pitch = pitch * mix.pitch,
            .pan = mix.pan,
            .loop = loops,
            .lowPassHz = cutoff,
            .priority = priority};
}

void AudioSource::Play()
{
    SF_FAIL_IF(!IsActiveAndEnabled(), "audio.source-inactive");
    AudioSystem* system = FindSystem();
    if (system == nullptr)
    {
        return;
    }
    Mixer& mixer = system->GetMixer();
    // The old voice has to end before its handle is overwritten, or nothing here could stop it any
    // more.
    mixer.Stop(m_voice);
    m_voice = mixer.Play(clip, ParamsFor(system->MixFor(*this), 1.0f, loop), bus);
    // Play resumes nothing: a paused source starts over, and its paused one-shots go on with it.
    UnPause();
    system->Watch(*this);
}

void AudioSource::PlayOneShot(ClipHandle oneShot, float volumeScale, std::optional<Bus> oneShotBus)
{
    SF_FAIL_IF(!IsActiveAndEnabled(), "audio.source-inactive");
    AudioSystem* system = FindSystem();
    if (system == nullptr)
    {
        return;
    }
    const VoiceHandle voice = system->GetMixer().Play(oneShot, ParamsFor(system->MixFor(*this), volumeScale, false),
                                                      oneShotBus.value_or(bus));
    // A null voice means nothing started, so there is nothing to keep or watch. The scale is
    // stored with the voice because Refresh rebuilds the parameters and would otherwise lose it.
    if (voice)
    {
        m_oneShots.push_back({voice, volumeScale});
        system->Watch(*this);
    }
}

void AudioSource::Stop()
{
    // OnDisable comes through here too, so a missing system is not reported; the handles are
    // cleared either way.
    if (AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>())
    {
        Mixer& mixer = system->GetMixer();
        mixer.Stop(m_voice);
        for (const OneShot& oneShot : m_oneShots)
        {
            mixer.Stop(oneShot.voice);
        }
    }
    m_voice = {};
    m_oneShots.clear();
}

void AudioSource::Pause()
{
    SetAllPaused(true);
}

void AudioSource::UnPause()
{
    SetAllPaused(false);
}

void AudioSource::SetAllPaused(bool paused)
{
    AudioSystem* system = FindSystem();
    if (system == nullptr)
    {
        return;
    }
    Mixer& mixer = system->GetMixer();
    mixer.SetPaused(m_voice, paused);
    for (const OneShot& oneShot : m_oneShots)
    {
        mixer.SetPaused(oneShot.voice, paused);
    }
}

bool AudioSource::IsPlaying() const
{
    AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>();
    if (system == nullptr)
    {
        return false;
    }
    const Mixer& mixer = system->GetMixer();
    return mixer.IsPlaying(m_voice) ||
           std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [&](const OneShot& oneShot) { return mixer.IsPlaying(oneShot.voice); });
}

float AudioSource::GetTime() const
{
    AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>();
    if (system == nullptr)
    {
        return 0.0f;
    }
    const std::optional<VoiceState> state = system->GetMixer().GetVoice(m_voice);
    return state ? state->time : 0.0f;
}

void AudioSource::SetTime(float seconds)
{
    if (AudioSystem* system = FindSystem())
    {
        system->GetMixer().SetTime(m_voice, seconds);
    }
}

void AudioSource::Start()
{
    // Set even when nothing plays now, so that a later re-enable can start the clip from OnEnable.
    m_started = true;
    if (playOnAwake && clip)
    {
        Play();
    }
}

void AudioSource::OnEnable()
{
    // The first enabling happens while the scene is still filling in the fields; Start plays that one.
    if (m_started && playOnAwake && clip)
    {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::Refresh(AudioSystem& system, float deltaTime)
{
    const core::Vec3 position = GetTransform().GetPosition();
    // Velocity needs an earlier position and a positive step; otherwise the last value stays,
    // which also avoids dividing by zero. Moving 0.5 m in 0.02 s gives 25 m/s. This runs before
    // MixFor, so the mix is worked out from a source whose velocity is up to date.
    if (m_tracked && deltaTime > 0.0f)
    {
        m_velocity = (position - m_lastPosition) / deltaTime;
    }
    m_lastPosition = position;
    m_tracked = true;
    Mixer& mixer = system.GetMixer();
    const SpatialMix mix = system.MixFor(*this);
    mixer.SetParams(m_voice, ParamsFor(mix, 1.0f, loop));
    for (const OneShot& oneShot : m_oneShots)
    {
        // One-shots are sent with looping off whatever the loop field says, so they still end by
        // themselves.
        mixer.SetParams(oneShot.voice, ParamsFor(mix, oneShot.volumeScale, false));
    }
}

bool AudioSource::ForgetEnded(Mixer& mixer)
{
    // Asks whether the voice still exists rather than whether it is playing, so a paused sound
    // keeps its handle and can be resumed.
    if (!mixer.GetVoice(m_voice))
    {
        m_voice = {};
    }
    std::erase_if(m_oneShots, [&](const OneShot& oneShot) { return !mixer.GetVoice(oneShot.voice); });
    return m_voice || !m_oneShots.empty();
}

void PlayClipAtPoint(core::Engine& engine, ClipHandle clip, const core::Vec3& position, float volume)
{
    core::GameObject& object = engine.CreateObject("One-shot sound");
    object.GetTransform().SetPosition(position);
    AudioSource* source = object.AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->spatialBlend = 1.0f;
    // Play is called by hand below, once the fields are filled in; left true, this would make a
    // later Start play the clip again from the beginning.
    source->playOnAwake = false;
    source->SetDestroyWhenDone(true);
    source->Play();
    // Nothing started (no clip, no audio system): the object would otherwise wait for an end that never comes.
    if (!source->IsPlaying())
    {
        engine.Destroy(object);
    }
}

} // namespace sf::audio
