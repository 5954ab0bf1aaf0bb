// Where the soundtrack's samples are kept: the tracks rendered ahead for later screens wait in the disk cache (CTest
// points it into the build tree) until a screen asks for them; the stings a level takes as it builds are in memory
// from the start.

#include "engine/audio/mixer.h"
#include "scenes/music_clips.h"
#include "scenes/soundtrack.h"

#include <gtest/gtest.h>

namespace sf::scenes
{
namespace
{

TEST(MusicClips, TracksRenderedAheadWaitOnDiskUntilAScreenAsksAndTheStingsAreThereAtOnce)
{
    ForgetRenderedMusic();
    PrepareSoundtrack();
    WaitUntilMusicIdle();
    audio::Mixer mixer;
    for (const Track sting : {Track::SuccessSting, Track::FailureSting, Track::TimeWarning})
    {
        EXPECT_TRUE(MusicClip(mixer, sting)) << "a level takes it as it builds";
    }
    EXPECT_FALSE(MusicClip(mixer, Track::MenuTheme)) << "rendered ahead, the theme waits on disk";

    // Asking was a request: the worker reads the theme back, and it then plays as rendered.
    WaitUntilMusicIdle();
    const audio::ClipHandle menu = MusicClip(mixer, Track::MenuTheme);
    ASSERT_TRUE(menu);
    EXPECT_EQ(mixer.GetClipInfo(menu)->channels, 2);
    EXPECT_GT(mixer.GetClipLength(menu), 10.0f);
    EXPECT_FALSE(MusicClip(mixer, Track::CityBase3)) << "another track stays on disk";

    // A second mixer shares the samples the first holds, so both play the same length.
    audio::Mixer other;
    const audio::ClipHandle shared = MusicClip(other, Track::MenuTheme);
    ASSERT_TRUE(shared);
    EXPECT_FLOAT_EQ(other.GetClipLength(shared), mixer.GetClipLength(menu));
}

} // namespace
} // namespace sf::scenes
