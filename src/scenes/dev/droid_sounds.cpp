#include "scenes/dev/droid_sounds.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/recipes.h"
#include "engine/core/engine.h"

namespace sf::scenes::dev
{
namespace
{
audio::ClipHandle Clip(audio::Mixer& mixer, std::string_view name, audio::SampleBuffer (*make)())
{
    const audio::ClipHandle found = mixer.FindClip(name);
    return found ? found : mixer.AddClip(name, make());
}
} // namespace

DroidSounds LoadDroidSounds(core::Engine& engine)
{
    auto* system = engine.GetSubsystem<audio::AudioSystem>();
    if (system == nullptr)
    {
        return {};
    }
    audio::Mixer& mixer = system->GetMixer();
    return {
        .gatling = Clip(mixer, "droid gatling", [] { return audio::MakeClick(); }),
        .laser = Clip(mixer, "droid laser", [] { return audio::MakeEngineHum(330.0f); }),
        .melee = Clip(mixer, "droid melee", [] { return audio::MakeClick(); }),
        .rocket = Clip(mixer, "droid rocket", [] { return audio::MakeExplosion(7); }),
        .explosion = Clip(mixer, "droid explosion", [] { return audio::MakeExplosion(3); }),
    };
}

} // namespace sf::scenes::dev
