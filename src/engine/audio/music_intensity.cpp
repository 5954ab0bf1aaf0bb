/*
 * Fades a second music clip in and out over a playing track according to reported danger.
 * ReportThreat only sets a target and a hold time; Update moves the level towards that target each
 * frame and applies it to the layer's voice. The track's voice is the reference: the layer copies
 * its parameters, pause and position, and stops when it is gone.
 */
#include "engine/audio/music_intensity.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace sf::audio
{
namespace
{

// Layer and track drift apart only when something moved one of them; beyond this they are put back in step.
constexpr float kDriftSeconds = 0.02f;

} // namespace

SF_DEFINE_CLASS(MusicIntensity)
void MusicIntensity::Describe(Builder& c)
{
    c.Operation("ReportThreat", &MusicIntensity::ReportThreat);
    c.Field("holdSeconds", &MusicIntensity::holdSeconds);
    c.Field("riseSeconds", &MusicIntensity::riseSeconds);
    c.Field("fallSeconds", &MusicIntensity::fallSeconds);
}

void MusicIntensity::ReportThreat(float level)
{
    // NaN and infinities count as no danger, so they cannot get into the level and the volume.
    const float clamped = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    // While a hold runs, a lower report cannot pull the target down: 0.4 after 0.9 keeps 0.9 and
    // starts the hold time again.
    m_target = m_holdLeft > 0.0f ? std::max(m_target, clamped) : clamped;
    m_holdLeft = holdSeconds;
}

void MusicIntensity::Update()
{
    AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>();
    AudioSource* track = music.Get();
    if (system == nullptr || track == nullptr || !layer)
    {
        return;
    }
    Mixer& mixer = system->GetMixer();
    const std::optional<VoiceState> trackVoice = mixer.GetVoice(track->GetVoice());
    if (!trackVoice)
    {
        // Returning here leaves level, target and hold time as they are, so a restarted track
        // picks up the fade where it was.
        StopLayer();
        return;
    }

    const float delta = GetEngine().GetTime().unscaledDeltaTime;
    m_holdLeft = std::max(0.0f, m_holdLeft - delta);
    if (m_holdLeft <= 0.0f)
    {
        m_target = 0.0f;
    }
    // The floor avoids division by zero when a time is set to 0. With riseSeconds at 0.5 the level
    // climbs by 2 per second, and the min and max below stop it from passing the target.
    const float rate = m_target > m_level ? 1.0f / std::max(riseSeconds, 1e-3f) : 1.0f / std::max(fallSeconds, 1e-3f);
    m_level =
        m_target > m_level ? std::min(m_target, m_level + rate * delta) : std::max(m_target, m_level - rate * delta);

    VoiceParams params = trackVoice->params;
    // Scales the track's own volume, so 0.8 at level 0.5 gives 0.4. At level 0 the layer keeps
    // playing silently and so stays in step.
    params.volume *= m_level;
    // Covers the first start and a layer voice that has ended; if Play finds no room, the next
    // frame tries again.
    if (!mixer.GetVoice(m_voice))
    {
        m_voice = mixer.Play(layer, params, Bus::Music, trackVoice->time);
    }
    mixer.SetParams(m_voice, params);
    mixer.SetPaused(m_voice, trackVoice->paused);
    // The position is corrected only past the tolerance, because each jump can be heard: 10.00
    // against 10.01 stays, 10.00 against 10.03 is moved.
    if (const std::optional<VoiceState> layerVoice = mixer.GetVoice(m_voice);
        layerVoice && std::fabs(layerVoice->time - trackVoice->time) > kDriftSeconds)
    {
        mixer.SetTime(m_voice, trackVoice->time);
    }
}

void MusicIntensity::OnDisable()
{
    StopLayer();
}

void MusicIntensity::StopLayer()
{
    if (AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>())
    {
        system->GetMixer().Stop(m_voice);
    }
    m_voice = {};
}

} // namespace sf::audio
