#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace sf::audio
{

AudioSystem::AudioSystem(core::Engine& engine, const MixerDesc& mixer)
    : m_engine(engine), m_mixer(mixer), m_backend(std::make_unique<NullAudioBackend>())
{
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend)
{
    // The old backend goes before the new one starts, so two devices never pull from the mixer at once.
    m_backend.reset();
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

SpatialMix AudioSystem::MixFor(const AudioSource& source) const
{
    return Spatialize(m_listener.position, m_listener.right, source.GetTransform().GetPosition(), source.spatialBlend,
                      {.rolloff = source.rolloff, .minDistance = source.minDistance, .maxDistance = source.maxDistance},
                      {.listenerVelocity = m_listener.velocity,
                       .sourceVelocity = source.GetVelocity(),
                       .dopplerLevel = source.dopplerLevel});
}

void AudioSystem::TrackListener(float deltaTime)
{
    const auto live = m_listeners.begin();
    if (live == m_listeners.end())
    {
        m_listener = {};
        return;
    }
    const core::Transform& transform = live->GetTransform();
    const core::Vec3 position = transform.GetPosition();
    m_listener.velocity =
        m_listener.live && deltaTime > 0.0f ? (position - m_listener.position) / deltaTime : core::Vec3{0.0f};
    m_listener.position = position;
    m_listener.right = transform.Right();
    m_listener.live = true;
}

void AudioSystem::FrameUpdate(float)
{
    // Motion is measured on real time, like the sounds themselves.
    const float realDelta = m_engine.GetTime().unscaledDeltaTime;
    TrackListener(realDelta);
    // Sources whose object went away stopped their voices in OnDisable; the walk skips them.
    for (AudioSource& source : m_watched)
    {
        source.Refresh(*this, realDelta);
    }
    // Real time, not game time: sounds keep going while the time scale is 0.
    m_backend->Update(m_mixer, realDelta);
    for (AudioSource& source : m_watched)
    {
        if (source.ForgetEnded(m_mixer))
        {
            continue;
        }
        m_watched.Remove(source);
        if (source.m_destroyWhenDone)
        {
            m_engine.Destroy(source.GetGameObject());
        }
    }
}

void AudioSystem::EndFrame()
{
    m_watched.Compact();
    m_listeners.Compact();
}

void AudioSystem::Watch(AudioSource& source)
{
    m_watched.Add(source);
}

void AudioSystem::AddListener(AudioListener& listener)
{
    m_listeners.Add(listener);
}

void AudioSystem::RemoveListener(AudioListener& listener)
{
    m_listeners.Remove(listener);
}

} // namespace sf::audio
