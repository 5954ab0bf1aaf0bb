#include "scenes/level_sounds.h"

#include "engine/audio/mixer.h"
#include "engine/audio/recipes.h"
#include "scenes/music_clips.h"

#include <string_view>

namespace sf::scenes
{
namespace
{

audio::ClipHandle CachedClip(audio::Mixer& mixer, std::string_view name, audio::SampleBuffer (*make)())
{
    if (audio::ClipHandle found = mixer.FindClip(name))
    {
        return found;
    }
    return mixer.AddClip(name, make());
}

// The effects that vary by seed take their first variation here.
template <audio::SampleBuffer (*Make)(uint32_t)> audio::SampleBuffer FirstTake()
{
    return Make(1);
}

} // namespace

LevelSounds MakeLevelSounds(audio::Mixer& mixer, int category)
{
    return {.click = CachedClip(mixer, "level/click", audio::MakeClick),
            .success = MusicClip(mixer, Track::SuccessSting),
            .failure = MusicClip(mixer, Track::FailureSting),
            .musicTrack = CityBase(category),
            .musicLayerTrack = CityLayer(category),
            .timeWarning = MusicClip(mixer, Track::TimeWarning),
            .countdownTick = CachedClip(mixer, "level/countdown-tick", audio::MakeCountdownTick),
            .transformation = CachedClip(mixer, "level/transformation", audio::MakeTransformation),
            .footsteps = CachedClip(mixer, "level/footsteps", audio::MakeFootstepLoop),
            .explosion = CachedClip(mixer, "level/explosion", FirstTake<audio::MakeExplosion>),
            .rocket = CachedClip(mixer, "level/rocket", FirstTake<audio::MakeRocketLaunch>),
            .launcher = CachedClip(mixer, "level/launcher", FirstTake<audio::MakeLauncherShot>),
            .gatling = CachedClip(mixer, "level/gatling", audio::MakeGatlingLoop),
            .laser = CachedClip(mixer, "level/laser", audio::MakeLaserShot),
            .melee = CachedClip(mixer, "level/melee", FirstTake<audio::MakeMeleeHit>),
            .debris = CachedClip(mixer, "level/debris", FirstTake<audio::MakeWreckDebris>)};
}

} // namespace sf::scenes
