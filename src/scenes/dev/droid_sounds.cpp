/*
 * Fills a DroidSounds with clip handles by giving one EffectCache a name and a recipe callback for
 * each sound; the cache works with the mixer and the process's cache folder. With no AudioSystem
 * the result is default-made.
 */
#include "scenes/dev/droid_sounds.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/effect_cache.h"
#include "engine/audio/mixer.h"
#include "engine/audio/recipes.h"
#include "engine/core/cache_folder.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"

namespace sf::scenes::dev
{

DroidSounds LoadDroidSounds(core::Engine& engine)
{
    auto* system = engine.GetSubsystem<audio::AudioSystem>();
    if (system == nullptr)
    {
        return {};
    }
    audio::Mixer& mixer = system->GetMixer();
    core::PosixFileSystem fs;
    // fs is declared before effects, so it is destroyed after the cache that was given it.
    audio::EffectCache effects(core::CacheFolder(core::DataPaths::ReadProcessEnvironment), fs);
    // Designated initialisers must follow the member order in DroidSounds, so a new clip goes in
    // the same place in both.
    return {
        .gatling = effects.Clip(mixer, "droid gatling", [] { return audio::MakeLauncherShot(2); }),
        .laser = effects.Clip(mixer, "droid laser", [] { return audio::MakeLaserShot(); }),
        .melee = effects.Clip(mixer, "droid melee", [] { return audio::MakeMeleeHit(); }),
        .rocket = effects.Clip(mixer, "droid rocket", [] { return audio::MakeRocketLaunch(); }),
        .explosion = effects.Clip(mixer, "droid explosion", [] { return audio::MakeExplosion(3); }),
        .substituteGun = effects.Clip(mixer, "substitute gun", [] { return audio::MakeLauncherShot(5); }),
    };
}

} // namespace sf::scenes::dev
