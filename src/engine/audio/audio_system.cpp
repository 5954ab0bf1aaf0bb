#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <algorithm>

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
    core::Vec3 position{0.0f};
    core::Vec3 right{1.0f, 0.0f, 0.0f};
    for (const core::Ref<AudioListener>& listener : m_listeners)
    {
        if (listener)
        {
            const core::Transform& transform = listener->GetTransform();
            position = transform.GetPosition();
            right = transform.Right();
            break;
        }
    }
    return Spatialize(
        position, right, source.GetTransform().GetPosition(), source.spatialBlend,
        {.rolloff = source.rolloff, .minDistance = source.minDistance, .maxDistance = source.maxDistance});
}

void AudioSystem::FrameUpdate(float)
{
    // Sources whose object went away stopped their voices in OnDisable; their refs now read null.
    std::erase_if(m_watched, [](const core::Ref<AudioSource>& source) { return !source; });
    for (const core::Ref<AudioSource>& source : m_watched)
    {
        source->Refresh(*this);
    }
    // Real time, not game time: sounds keep going while the time scale is 0.
    m_backend->Update(m_mixer, m_engine.GetTime().unscaledDeltaTime);
    std::erase_if(m_watched,
                  [&](const core::Ref<AudioSource>& source)
                  {
                      if (source->ForgetEnded(m_mixer))
                      {
                          return false;
                      }
                      if (source->m_destroyWhenDone)
                      {
                          m_engine.Destroy(source->GetGameObject());
                      }
                      return true;
                  });
}

void AudioSystem::Watch(AudioSource& source)
{
    const core::Ref<AudioSource> ref(&source);
    if (std::find(m_watched.begin(), m_watched.end(), ref) == m_watched.end())
    {
        m_watched.push_back(ref);
    }
}

void AudioSystem::AddListener(AudioListener& listener)
{
    m_listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener)
{
    const core::Ref<AudioListener> ref(&listener);
    std::erase_if(m_listeners, [&](const core::Ref<AudioListener>& other) { return !other || other == ref; });
}

} // namespace sf::audio
