// The audio sandbox: each button starts its sound (the hum button switches a loop on and off), and the orbiting
// emitter pans from the right ear to the left and back over one circle.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "scenes/dev/dev_scene_run.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sf::scenes::dev
{
namespace
{

TEST(AudioScene, ButtonsStartTheirSounds)
{
    DevSceneRun run(kAudioScene);
    auto* system = run.GetEngine().GetSubsystem<audio::AudioSystem>();
    ASSERT_NE(system, nullptr);
    audio::Mixer& mixer = system->GetMixer();
    // Each row pairs a button's object name under "Overlay" with the mixer clip that it should
    // start.
    const struct
    {
        const char* button;
        const char* clip;
    } rows[] = {{"Click", "click"}, {"Success", "success"}, {"Failure", "failure"}, {"Explosion", "explosion"}};
    run.Frames(2);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.button);
        auto* button = run.Get<ui::Button>(std::string("Overlay/") + row.button);
        ASSERT_NE(button, nullptr);
        // The count is read just before the click and compared one frame later. Asking for exactly
        // one more catches a button that starts its clip twice as well as one that stays silent.
        const uint64_t before = mixer.GetClipInfo(mixer.FindClip(row.clip))->playCount;
        ASSERT_TRUE(ui::ClickButton(run.GetEngine(), *button));
        run.Frames(1);
        EXPECT_EQ(mixer.GetClipInfo(mixer.FindClip(row.clip))->playCount, before + 1);
    }
    // The explosion was clicked one frame earlier, so the board's effects source is expected to be
    // still busy.
    auto* effects = run.Get<SoundBoard>("Sound Board")->effects.Get();
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->IsPlaying());

    auto* humButton = run.Get<ui::Button>("Overlay/Engine Hum");
    audio::AudioSource* hum = run.Get<SoundBoard>("Sound Board")->hum.Get();
    ASSERT_TRUE(humButton != nullptr && hum != nullptr);
    // The hum has its own source, which must have stayed silent through the four clicks above. The
    // first click on its button then starts it and the second stops it.
    EXPECT_FALSE(hum->IsPlaying());
    ASSERT_TRUE(ui::ClickButton(run.GetEngine(), *humButton));
    run.Seconds(2.0f);
    EXPECT_TRUE(hum->IsPlaying()); // looped: still going after its one-second clip
    ASSERT_TRUE(ui::ClickButton(run.GetEngine(), *humButton));
    run.Frames(1);
    EXPECT_FALSE(hum->IsPlaying());
}

TEST(AudioScene, OrbitingEmitterPansFromEarToEar)
{
    DevSceneRun run(kAudioScene);
    auto* system = run.GetEngine().GetSubsystem<audio::AudioSystem>();
    auto* emitter = run.Get<audio::AudioSource>("Orbiting Emitter");
    ASSERT_TRUE(system != nullptr && emitter != nullptr);
    run.Frames(1);
    EXPECT_TRUE(emitter->IsPlaying());
    // It starts on the +X side: the listener's right.
    EXPECT_GT(system->MixFor(*emitter).pan, 0.5f);
    // The extremes start at the opposite ends, 1 for the least and -1 for the most, so that the
    // first samples replace them. A pan of 0.3, for example, becomes both the least and the most.
    float least = 1.0f;
    float most = -1.0f;
    float quietest = 1.0f;
    // The mix is sampled after every one of the 480 frames, so the extremes come from the whole
    // path and not from a few chosen moments.
    run.Seconds(8.0f,
                [&]
                {
                    const audio::SpatialMix mix = system->MixFor(*emitter);
                    least = std::min(least, mix.pan);
                    most = std::max(most, mix.pan);
                    quietest = std::min(quietest, mix.gain);
                });
    EXPECT_LT(least, -0.8f);
    EXPECT_GT(most, 0.8f);
    // The quietest sample must stay above zero, so the emitter may fade with distance but never
    // drop out on the way round.
    EXPECT_GT(quietest, 0.0f);
}

} // namespace
} // namespace sf::scenes::dev
