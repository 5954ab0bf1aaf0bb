// The level frame's small scripts on a rig of their own: a failure volume, the health bar and its death effect,
// and the random start position. Contacts are handed to the scripts directly; frames of 1/64 s.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "level/env.h"
#include "level/game_dialogs_kr41.h"
#include "level/level_classes.h"
#include "level/mission_fail.h"
#include "level/player_health.h"
#include "state/shared_statics.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace sf::level
{
namespace
{

// A power of two, so the frame length has no rounding error as a float.
constexpr float kFrame = 1.0f / 64.0f;

// Owns an engine with one loaded scene holding a tagged camera, the dialog controller and its two
// result panels. The scene builder captures this, so a rig must stay where it was constructed. The
// dialogs pointer is borrowed from the scene and does not keep the component alive.
struct FrameRig
{
    // The builder keeps its own copy of extra and runs it after the dialogs exist, so a test's own
    // objects can refer to them. An empty function is allowed and adds nothing.
    explicit FrameRig(std::function<void(core::Scene&)> extra = {}, uint32_t seed = 1) : engine({.seed = seed})
    {
        // This flag is static and outlives the engine. Without the reset, a level ended in one
        // test would still count as over in the next, and its first failure would be ignored.
        state::GameDialogsStatics::isGameOver = false;
        RegisterLevelClasses();
        engine.RegisterScene("Rig",
                             [this, extra](core::SceneBuild& build)
                             {
                                 core::Scene& scene = build.GetScene();
                                 core::GameObject& camera = scene.CreateObject("Main Camera");
                                 camera.SetTag("MainCamera");
                                 dialogs = camera.AddComponent<GameDialogs_KR41>();
                                 // Both panels start hidden, so an active one later shows that a
                                 // result was announced.
                                 for (auto* panel : {&dialogs->failed, &dialogs->success})
                                 {
                                     *panel = &scene.CreateObject("Panel");
                                     (*panel)->SetActive(false);
                                 }
                                 if (extra)
                                 {
                                     extra(scene);
                                 }
                             });
        EXPECT_TRUE(engine.LoadSceneNow("Rig"));
        // The tests read what the scripts have done by the end of this frame, such as the bar's
        // fill or the chosen start position.
        engine.RunFrame(kFrame);
    }

    core::Engine engine;
    GameDialogs_KR41* dialogs = nullptr;
};

TEST(MissionFailTest, OnlyThePlayerFailsTheLevelAndOnlyTheFirstResultCounts)
{
    FrameRig rig;
    core::Scene& scene = rig.engine.GetActiveScene();
    core::GameObject& river = scene.CreateObject("FailureVolume_River");
    // Held as the base Script, so the contact goes in through the same virtual-style entry for
    // each volume, with no physics step needed.
    core::Script& volume = *river.AddComponent<MissionFail>();
    core::GameObject& enemy = scene.CreateObject("Enemy");
    enemy.SetTag("Enemy");
    core::GameObject& player = scene.CreateObject("car");
    player.SetTag("Player");

    // The enemy goes first, while no result exists yet, so the hidden panel shows that the contact
    // was ignored and not that the level had already ended.
    volume.OnTriggerEnter(*enemy.AddComponent<physics::BoxCollider>());
    EXPECT_FALSE(rig.dialogs->failed->IsActiveSelf()) << "an enemy in the river is nothing to the player";

    physics::Collider& playerBody = *player.AddComponent<physics::BoxCollider>();
    volume.OnTriggerEnter(playerBody);
    EXPECT_TRUE(rig.dialogs->failed->IsActiveSelf());
    // Failing also stops game time.
    EXPECT_EQ(rig.engine.GetTime().timeScale, 0.0f);

    // Hidden by hand, because a panel left showing could not tell a second failure from the first
    // one.
    rig.dialogs->failed->SetActive(false);
    volume.OnTriggerEnter(playerBody);
    EXPECT_FALSE(rig.dialogs->failed->IsActiveSelf()) << "the level ends once";
}

TEST(MissionFailTest, AWonLevelKeepsItsSuccessPanel)
{
    FrameRig rig;
    core::Scene& scene = rig.engine.GetActiveScene();
    core::Script& volume = *scene.CreateObject("FailureVolume_Edge").AddComponent<MissionFail>();
    core::GameObject& player = scene.CreateObject("robot");
    player.SetTag("Player");
    // The win comes before the contact here, the reverse of a plain failure, so the later result
    // must leave both panels as they are.
    rig.dialogs->Dia_Success();
    volume.OnTriggerEnter(*player.AddComponent<physics::BoxCollider>());
    EXPECT_TRUE(rig.dialogs->success->IsActiveSelf());
    EXPECT_FALSE(rig.dialogs->failed->IsActiveSelf());
}

TEST(PlayerHealthTest, BarFollowsHealthAndTheDeathEffectRunsOnce)
{
    PlayerHealth* health = nullptr;
    ui::Image* bar = nullptr;
    // The lambda fills health and bar through references while the rig is being constructed, so
    // both are usable as soon as this statement ends.
    FrameRig rig(
        [&](core::Scene& scene)
        {
            core::GameObject& player = scene.CreateObject("Player");
            health = player.AddComponent<PlayerHealth>();
            // A maximum other than 100 tells the two possible scales apart: 50 out of 100 fills
            // 0.5, where 50 out of its own maximum would fill 1.0.
            health->maxHealth = 50.0f;
            bar = scene.CreateObject("HealthBar").AddComponent<ui::Image>();
            health->healthProgress = bar;
            health->particles = &scene.CreatePrefab("Smoke", [](core::GameObject&) {});
        });
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.5f) << "full at 100, whatever the starting health";

    // Health is written directly, so the script has to notice the zero in its own update.
    health->currentHealth = 0.0f;
    rig.engine.RunFrame(kFrame);
    // The second frame meets the same zero health again; an effect without a latch would leave a
    // second Smoke.
    rig.engine.RunFrame(kFrame);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.0f);
    EXPECT_TRUE(health->playerDead);
    EXPECT_FALSE(health->explode);
    size_t smokes = 0;
    rig.engine.GetActiveScene().ForEachObject(
        [&](core::GameObject& object)
        {
            smokes += object.GetName() == "Smoke" ? 1u : 0u;
            return true;
        });
    EXPECT_EQ(smokes, 1u) << "one death effect without an audio source, however many frames pass";
}

TEST(EnvTest, StartPositionIsOnlyEverOneOfTheFive)
{
    std::array<int, kStartPositionCount> seen{};
    // A fixed range of seeds gives each rig its own random sequence. Sixty starts over five
    // positions come to about twelve each if the picks are even, enough for the check after the
    // loop.
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        env* start = nullptr;
        core::GameObject* player = nullptr;
        FrameRig rig(
            [&](core::Scene& scene)
            {
                player = &scene.CreateObject("Player");
                // A heading other than zero, so that copying the spot's unturned rotation along
                // with its position would show up.
                player->GetTransform().SetEulerAngles(core::Vec3(0.0f, 30.0f, 0.0f));
                start = player->AddComponent<env>();
                start->Player = player;
                // One spot more than may be chosen: a pick based on the list's length instead of
                // kStartPositionCount could return 5.
                for (int i = 0; i < kStartPositionCount + 1; ++i)
                {
                    core::GameObject& spot = scene.CreateObject("Start" + std::to_string(i));
                    spot.GetTransform().SetPosition(core::Vec3(static_cast<float>(i) * 10.0f, 0.0f, 3.0f));
                    start->PlayerPositions.push_back(&spot);
                }
            },
            seed);
        // Both bounds are assertions that leave the test on failure, because position is used as
        // an index into seen just below.
        ASSERT_GE(start->position, 0);
        ASSERT_LT(start->position, kStartPositionCount) << "a sixth entry is never chosen";
        ++seen[static_cast<size_t>(start->position)];
        // The spots lie ten units apart on x, so the place identifies the entry: position 3 must
        // put the player at (30, 0, 3).
        EXPECT_EQ(player->GetTransform().GetPosition(),
                  core::Vec3(static_cast<float>(start->position) * 10.0f, 0.0f, 3.0f));
        EXPECT_NEAR(player->GetTransform().GetEulerAngles().y, 30.0f, 0.01f) << "the heading stays";
    }
    for (int count : seen)
    {
        EXPECT_GT(count, 0) << "every one of the five comes up over many starts";
    }
}

} // namespace
} // namespace sf::level
