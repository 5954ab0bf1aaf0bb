/*
 * Registers the listener with the AudioSystem while it is enabled; a missing system is reported on
 * enabling but passed over quietly on disabling, when there is nothing to be removed from.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/assert.h"
#include "engine/core/engine.h"

namespace sf::audio
{

SF_DEFINE_CLASS(AudioListener)
void AudioListener::Describe(Builder&) {}

void AudioListener::OnEnable()
{
    AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>();
    SF_FAIL_IF(system == nullptr, "audio.no-system");
    system->AddListener(*this);
}

void AudioListener::OnDisable()
{
    if (AudioSystem* system = GetEngine().GetSubsystem<AudioSystem>())
    {
        system->RemoveListener(*this);
    }
}

} // namespace sf::audio
