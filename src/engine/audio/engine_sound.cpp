#include "engine/audio/engine_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sf::audio
{
namespace
{

// The throttle opens the filter from a muffled idle to the engine's full bite.
constexpr float kIdleCutoffHz = 900.0f;
constexpr float kFullCutoffHz = 12000.0f;
// Full throttle revs the engine this much above what the speed alone gives.
constexpr float kThrottleRev = 0.15f;

constexpr std::array<const char*, 4> kClipNames{"engine/car", "engine/bike", "engine/rotor", "engine/plane"};

} // namespace

SF_DEFINE_CLASS(EngineSound)
void EngineSound::Describe(Builder& c)
{
    c.Field("topSpeed", &EngineSound::topSpeed);
    c.Field("idlePitch", &EngineSound::idlePitch);
    c.Field("topPitch", &EngineSound::topPitch);
    c.Field("idleVolume", &EngineSound::idleVolume);
    c.Field("fullVolume", &EngineSound::fullVolume);
    c.Field("response", &EngineSound::response);
}

ClipHandle EngineClip(Mixer& mixer, EngineKind kind)
{
    const char* name = kClipNames[static_cast<std::size_t>(kind)];
    if (ClipHandle cached = mixer.FindClip(name))
    {
        return cached;
    }
    return mixer.AddClip(name, MakeEngineLoop(kind));
}

void EngineSound::SetSpeed(float metresPerSecond)
{
    m_speed = std::isfinite(metresPerSecond) ? std::fabs(metresPerSecond) : 0.0f;
}

void EngineSound::SetThrottle(float throttle)
{
    m_throttle = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
}

AudioSource* EngineSound::GetSource() const
{
    return m_source.Get();
}

float EngineSound::TargetPitch() const
{
    const float share = topSpeed > 0.0f ? std::min(m_speed / topSpeed, 1.0f) : 0.0f;
    // Revs climb quickly off the line and flatten towards the top, as through a gearbox.
    return core::Lerp(idlePitch, topPitch, std::sqrt(share)) + kThrottleRev * m_throttle;
}

void EngineSound::Start()
{
    AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>();
    if (system == nullptr)
    {
        return;
    }
    AudioSource* source = GetGameObject().AddComponent<AudioSource>();
    source->clip = EngineClip(system->GetMixer(), kind);
    source->loop = true;
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
    source->minDistance = 4.0f;
    source->priority = priority::kPlayer;
    m_source = core::Ref<AudioSource>(source);
    Update();
}

void EngineSound::Update()
{
    AudioSource* source = m_source.Get();
    if (source == nullptr)
    {
        return;
    }
    // Not running (just made, or its object was switched off): it starts at the pitch and load of the moment.
    AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>();
    const bool starting = system != nullptr && !system->GetMixer().GetVoice(source->GetVoice());
    if (starting)
    {
        m_pitch = TargetPitch();
        m_load = m_throttle;
    }
    // Follows on real time so a paused game does not freeze the sound mid-rev.
    const float blend = 1.0f - std::exp(-response * GetEngine().GetTime().unscaledDeltaTime);
    m_pitch = core::Lerp(m_pitch, TargetPitch(), blend);
    m_load = core::Lerp(m_load, m_throttle, blend);
    source->pitch = m_pitch;
    source->volume = core::Lerp(idleVolume, fullVolume, m_load);
    source->lowPassHz = kIdleCutoffHz * std::pow(kFullCutoffHz / kIdleCutoffHz, m_load);
    if (starting)
    {
        source->Play();
    }
}

void EngineSound::OnDisable()
{
    if (AudioSource* source = m_source.Get())
    {
        source->Stop();
    }
}

} // namespace sf::audio
