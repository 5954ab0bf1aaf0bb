/*
 * Gathers the gameplay scene's sounds into one LevelSounds. Effects are fetched by name through an
 * EffectCache, each with the recipe that makes it, while the stings and the time warning come from
 * MusicClip. The city music and its layer are returned as track names only, picked by category, so
 * the caller still has to get their clips.
 */
#include "scenes/level_sounds.h"

#include "engine/audio/effect_cache.h"
#include "engine/audio/mixer.h"
#include "engine/audio/recipes.h"
#include "engine/core/cache_folder.h"
#include "engine/core/file_system.h"
#include "scenes/music_clips.h"

#include <cstdint>

namespace sf::scenes
{
namespace
{

// The effects that vary by seed take their first variation here.
template <audio::SampleBuffer (*Make)(uint32_t)> audio::SampleBuffer FirstTake()
{
    // The cache is given recipes without arguments, so the seed is fixed here; changing it asks
    // for another variation.
    return Make(1);
}

} // namespace

LevelSounds MakeLevelSounds(audio::Mixer& mixer, int category)
{
    // Declared before the cache that is given it, so it is destroyed after it.
    core::PosixFileSystem fs;
    audio::EffectCache effects(core::CacheFolder(core::DataPaths::ReadProcessEnvironment), fs);
    return {.click = effects.Clip(mixer, "level/click", audio::MakeClick),
            .success = MusicClip(mixer, Track::SuccessSting),
            .failure = MusicClip(mixer, Track::FailureSting),
            .musicTrack = CityBase(category),
            .musicLayerTrack = CityLayer(category),
            .timeWarning = MusicClip(mixer, Track::TimeWarning),
            .countdownTick = effects.Clip(mixer, "level/countdown-tick", audio::MakeCountdownTick),
            .transformation = effects.Clip(mixer, "level/transformation", audio::MakeTransformation),
            .footsteps = effects.Clip(mixer, "level/footsteps", audio::MakeFootstepLoop),
            .explosion = effects.Clip(mixer, "level/explosion", FirstTake<audio::MakeExplosion>),
            .rocket = effects.Clip(mixer, "level/rocket", FirstTake<audio::MakeRocketLaunch>),
            .launcher = effects.Clip(mixer, "level/launcher", FirstTake<audio::MakeLauncherShot>),
            .gatling = effects.Clip(mixer, "level/gatling", audio::MakeGatlingLoop),
            .laser = effects.Clip(mixer, "level/laser", audio::MakeLaserShot),
            .melee = effects.Clip(mixer, "level/melee", FirstTake<audio::MakeMeleeHit>),
            .debris = effects.Clip(mixer, "level/debris", FirstTake<audio::MakeWreckDebris>)};
}

} // namespace sf::scenes
