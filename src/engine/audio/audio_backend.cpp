#include "engine/audio/audio_backend.h"

#include "engine/audio/mixer.h"

namespace sf::audio
{

void NullAudioBackend::Update(Mixer& mixer, float realDeltaTime)
{
    mixer.Advance(realDeltaTime);
}

} // namespace sf::audio
