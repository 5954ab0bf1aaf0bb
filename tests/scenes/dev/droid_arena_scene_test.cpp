// The droid arena's player substitute fights back: holding "Fire2" fires its gun at the nearest droid that is switched
// on, with its own clip on the effects bus, and only then.

#include "dev_scene_run.h"

#include "droids/ai.h"
#include "droids/health.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "scenes/dev/dev_scenes.h"

#include <gtest/gtest.h>

namespace sf::scenes::dev
{
namespace
{

TEST(DroidArena, TheSubstitutesGunHurtsTheNearestDroidWhileFire2IsHeld)
{
    DevSceneRun run(kDroidArenaScene);
    core::GameObject& substitute = run.Object("Substitute");
    // Beside the wheeled droid's post, which it wakes and attacks.
    substitute.GetTransform().SetPosition(core::Vec3(0.0f, 0.8f, 38.0f));
    run.Seconds(2.0f);
    core::GameObject& droid = run.Object("Wheeled Melee");
    ASSERT_TRUE(droid.GetComponentInChildren<Boltforge::IronMites::AI>()->IsReady());
    const auto& health = *droid.GetComponent<Boltforge::IronMites::DroidHealth>();
    audio::Mixer& mixer = run.GetEngine().GetSubsystem<audio::AudioSystem>()->GetMixer();
    const audio::ClipHandle shot = mixer.FindClip("substitute gun");
    ASSERT_TRUE(shot);
    const auto* speaker = substitute.GetComponent<audio::AudioSource>();
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->clip, shot);
    EXPECT_EQ(speaker->bus, audio::Bus::Effects);
    const uint64_t quiet = mixer.GetClipInfo(shot)->playCount;
    EXPECT_EQ(health.health, health.maxHealth) << "no fire without the button";

    run.GetEngine().GetInput().QueuePadButton(core::PadButton::LeftShoulder, true);
    run.Seconds(1.0f);
    run.GetEngine().GetInput().QueuePadButton(core::PadButton::LeftShoulder, false);
    EXPECT_LT(health.health, health.maxHealth) << "the gun found the droid";
    EXPECT_GE(mixer.GetClipInfo(shot)->playCount, quiet + 2) << "one shot sound a volley";
    const uint64_t fired = mixer.GetClipInfo(shot)->playCount;
    run.Seconds(1.0f);
    EXPECT_EQ(mixer.GetClipInfo(shot)->playCount, fired) << "released: the gun is silent";
}

} // namespace
} // namespace sf::scenes::dev
