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
        .gatling = Clip(mixer, "droid gatling", [] { return audio::MakeLauncherShot(2); }),
        .laser = Clip(mixer, "droid laser", [] { return audio::MakeLaserShot(); }),
        .melee = Clip(mixer, "droid melee", [] { return audio::MakeMeleeHit(); }),
        .rocket = Clip(mixer, "droid rocket", [] { return audio::MakeRocketLaunch(); }),
        .explosion = Clip(mixer, "droid explosion", [] { return audio::MakeExplosion(3); }),
        .substituteGun = Clip(mixer, "substitute gun", [] { return audio::MakeLauncherShot(5); }),
    };
}

} // namespace sf::scenes::dev
