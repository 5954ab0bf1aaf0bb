// A level of "The City 1" won and lost as a player would: the car aimed at an enemy and the fire key held, hit
// points run out, the weapon switch stepped with its key; what the player hears is checked by clip and bus.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "level/city_game.h"
#include "level/env.h"
#include "level/player_health.h"
#include "platform/camera_shake.h"
#include "player/robo_transform_controler_kr41.h"
#include "player/smooth_follow.h"
#include "weapons/damage_manager.h"
#include "weapons/enemy_drive.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sf::level
{
namespace
{

using player::RoboTransformControler_KR41;
using weapons::DamageManager;

// The follow camera's aim: what it follows, how far behind and how high, and whether it runs.
struct Aim
{
    std::string target;
    float distance;
    float height;
    bool enabled;
};

Aim AimOf(const Game& game)
{
    const auto& follow = *game.Camera().GetComponent<player::SmoothFollow>();
    return {follow.target ? follow.target->GetName() : "", follow.distance, follow.height, follow.IsEnabled()};
}

// The intro's short chain behind the directions panel: two views, 2 s each, with the metallic clip; its skip button
// and START both end it.
TEST_F(TheCity1, TheIntroShowsTwoViewsBehindTheDirectionsAndEndsOnSkipOrStart)
{
    struct Row
    {
        const char* event;
        float before;      // seconds run before the press
        const char* press; // nothing: run on
        Aim expected;      // the aim two seconds after the press
        bool introGone;
    };
    const std::vector<Row> rows{
        {"runs its course", 1.0f, nullptr, {"IntroView2", 9.51f, 2.87f, false}, false},
        {"skipped in the first view", 1.0f, "Start_game.stopstartanim", {"car", 27.5f, 10.0f, false}, true},
        {"started in the first view", 1.0f, "START", {"car", 35.0f, 14.0f, true}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.event);
        ResetStatics();
        Game game;
        game.Play(0);
        game.Frames(2);
        const Aim first = AimOf(game);
        EXPECT_EQ(first.target, "IntroView1");
        EXPECT_FLOAT_EQ(first.distance, 9.51f);
        EXPECT_FLOAT_EQ(first.height, 2.87f);
        EXPECT_TRUE(
            Plays(game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer(), "level/debris", audio::Bus::Effects))
            << "the metallic clip";
        EXPECT_TRUE(game.Shown(game.Dialogs().DirectionPanal));
        game.Seconds(row.before);
        if (row.press != nullptr && std::string(row.press) == "START")
        {
            game.StartMission();
        }
        else if (row.press != nullptr)
        {
            game.Press(row.press);
        }
        game.Seconds(2.0f);
        // Past the intro's own end (4 s): a skipped or started intro keeps the camera where it left it.
        game.Seconds(2.0f);
        const Aim after = AimOf(game);
        EXPECT_EQ(after.target, row.expected.target);
        EXPECT_FLOAT_EQ(after.distance, row.expected.distance);
        EXPECT_FLOAT_EQ(after.height, row.expected.height);
        EXPECT_EQ(after.enabled, row.expected.enabled);
        const core::GameObject* intro = game.engine.Find("Intro");
        EXPECT_EQ(intro == nullptr || !intro->IsActiveSelf(), row.introGone);
        EXPECT_EQ(game.engine.Find("SkipIntroButton"), nullptr) << "the skip button is gone at the end";
    }
}

class CityMission : public TheCity1
{
  protected:
    void SetUp() override
    {
        TheCity1::SetUp();
        RoboTransformControler_KR41::carshitcount = 0;
        game.Play(Level(), StartIndex());
        game.StartMission();
        game.Frames(2);
    }
    virtual int Level() const { return 0; }
    virtual int StartIndex() const { return 0; }

    RoboTransformControler_KR41& Controller() const
    {
        return *game.engine.FindWithTag("controls")->GetComponent<RoboTransformControler_KR41>();
    }
    core::GameObject& Car() const { return *Controller().getcurrent_objplayer(); }
    audio::Mixer& Mixer() const { return game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer(); }
    std::vector<core::GameObject*> LevelEnemies() const
    {
        std::vector<core::GameObject*> enemies;
        for (core::Transform* child : Controller().Enemies[static_cast<size_t>(Level())]->GetTransform().GetChildren())
        {
            enemies.push_back(&child->GetGameObject());
        }
        return enemies;
    }
    uint64_t PlayCount(std::string_view clip) const { return Mixer().GetClipInfo(Mixer().FindClip(clip))->playCount; }

    // Stands the car `distance` behind `target`, facing the same way.
    void AimCarAt(const core::GameObject& target, float distance) const
    {
        const core::Transform& at = target.GetTransform();
        core::Vec3 behind = at.GetPosition() - at.Forward() * distance;
        behind.y = 0.05f;
        Car().GetTransform().SetPositionAndRotation(behind, at.GetRotation());
        game.Frames(2);
    }

    // Holds the fire key with the car 30 m behind `enemy` until the cannon has wrecked it (three seconds of fire, and
    // the cannon's reloading when it runs dry); the car keeps behind a driving one as a player chasing it would.
    void WreckWithTheCannon(const core::GameObject& enemy) const
    {
        const auto& cannon = *game.engine.Find("Cannon")->GetComponent<weapons::WeaponLauncher>();
        const bool drives = enemy.GetComponent<weapons::EnemyDrive>() != nullptr;
        AimCarAt(enemy, 30.0f);
        game.engine.GetInput().QueueKey(core::Key::F, true);
        int firing = 0;
        for (int frame = 0; enemy.IsActiveSelf() && firing < 3 * kFramesPerSecond; ++frame)
        {
            if (drives && frame % (kFramesPerSecond / 2) == 0)
            {
                AimCarAt(enemy, 20.0f);
            }
            game.Frames(1);
            firing += cannon.IsReloading() ? 0 : 1;
        }
        game.engine.GetInput().QueueKey(core::Key::F, false);
        game.Frames(1);
    }

    mutable Game game;
};

TEST_F(CityMission, DestroyingTheTargetNumberOfEnemiesWinsTheLevelEachCountedOnce)
{
    std::vector<core::GameObject*> enemies = LevelEnemies();
    ASSERT_EQ(enemies.size(), 3u);
    core::GameObject* standing = nullptr;
    core::GameObject* driving = nullptr;
    for (core::GameObject* enemy : enemies)
    {
        (enemy->GetComponent<weapons::EnemyDrive>() != nullptr ? driving : standing) = enemy;
    }
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(driving, nullptr);
    const core::Vec3 from = driving->GetTransform().GetPosition();
    game.Seconds(1.0f);
    EXPECT_GT(glm::length(driving->GetTransform().GetPosition() - from), 5.0f) << "it drives its street";

    // One falls to hit points alone, and a further hit does not count it again.
    driving->GetComponent<DamageManager>()->ApplyDamage(100);
    driving->GetComponent<DamageManager>()->ApplyDamage(100);
    EXPECT_FALSE(driving->IsActiveSelf());
    EXPECT_EQ(RoboTransformControler_KR41::carshitcount, 1);

    // The other to the cannon: the car 30 m behind it, the fire key held until it is wrecked.
    AimCarAt(*standing, 30.0f);
    auto* cannon = game.engine.Find("Cannon")->GetComponent<weapons::WeaponLauncher>();
    const int fullAmmo = cannon->Ammo;
    const uint64_t explosionsBefore = PlayCount("level/explosion");
    game.engine.GetInput().QueueKey(core::Key::F, true);
    game.Frames(3);
    EXPECT_TRUE(Plays(Mixer(), "level/launcher", audio::Bus::Effects)) << "the cannon is heard on the effects bus";
    WreckWithTheCannon(*standing);
    ASSERT_FALSE(standing->IsActiveSelf()) << "the cannon wrecked it";
    EXPECT_EQ(RoboTransformControler_KR41::carshitcount, 2);
    EXPECT_LT(cannon->Ammo, fullAmmo);
    EXPECT_GT(PlayCount("level/explosion"), explosionsBefore);
    EXPECT_TRUE(Plays(Mixer(), "level/explosion", audio::Bus::Effects));
    EXPECT_LT(Mixer().GetMusicDuck(), 1.0f) << "the explosion dips the music";
    core::GameObject* camera = game.engine.FindWithTag("MainCamera");
    auto* shake = camera->GetComponent<platform::CameraShake>();
    ASSERT_NE(shake, nullptr) << "the city's camera trembles for blasts near it";
    platform::ShakeForBlast(game.engine, camera->GetTransform().GetPosition(), 45.0f);
    EXPECT_FLOAT_EQ(shake->GetStrength(), 1.0f) << "a blast at the camera, shaking on by default";
    EXPECT_NE(game.engine.Find("Raider Wreck"), nullptr) << "a level 1 enemy leaves the raider wreck";
    game.Seconds(2.2f);
    EXPECT_EQ(game.engine.Find("Raider Wreck"), nullptr) << "its pieces are gone after 2 s";

    // Six seconds after the last shot the counter is read and the level is won.
    game.Seconds(4.0f);
    EXPECT_TRUE(game.Shown(game.Dialogs().success));
    EXPECT_EQ(RoboTransformControler_KR41::carshitcount, 2);
    EXPECT_EQ(Controller().TotalCarstext->GetText(), "2/2");
}

// Each start position plays a level of its own (the start's index), its enemies laid out round it: the cannon wrecks
// the target number of them, one after another, from the street behind each, and the level is won.
class CityMissionAtEachStart : public CityMission, public testing::WithParamInterface<int>
{
  protected:
    int Level() const override { return GetParam(); }
    int StartIndex() const override { return GetParam(); }
};

TEST_P(CityMissionAtEachStart, TheCannonWinsTheLevel)
{
    const core::Vec3 start = CityStartPositions()[static_cast<size_t>(GetParam())];
    EXPECT_LT(glm::distance(Car().GetTransform().GetPosition(), start), 0.5f) << "the car starts at the start";
    std::vector<core::GameObject*> enemies = LevelEnemies();
    const int target = Controller().TotalCarHit();
    ASSERT_EQ(enemies.size(), static_cast<size_t>(target + 1));
    // The ones that stand first: a driver may come back down its street at the car.
    std::stable_partition(enemies.begin(), enemies.end(),
                          [](const core::GameObject* enemy)
                          { return enemy->GetComponent<weapons::EnemyDrive>() == nullptr; });
    for (int i = 0; i < target; ++i)
    {
        SCOPED_TRACE("enemy " + std::to_string(i));
        WreckWithTheCannon(*enemies[static_cast<size_t>(i)]);
        ASSERT_FALSE(enemies[static_cast<size_t>(i)]->IsActiveSelf()) << "the cannon wrecked it";
    }
    EXPECT_EQ(RoboTransformControler_KR41::carshitcount, target);
    game.Seconds(6.5f);
    EXPECT_TRUE(game.Shown(game.Dialogs().success));
}

INSTANTIATE_TEST_SUITE_P(Starts, CityMissionAtEachStart, testing::Range(0, kStartPositionCount));

TEST_F(CityMission, RunningOutOfHitPointsFailsTheLevelOnceWithTheDeathEffect)
{
    auto& hitPoints = *Car().GetComponent<DamageManager>();
    EXPECT_EQ(hitPoints.HP, 2000);
    const auto& health = *game.engine.Find("PlayerHealth")->GetComponent<PlayerHealth>();
    game.Frames(1);
    EXPECT_FLOAT_EQ(health.healthProgress->GetFillAmount(), 1.0f);

    hitPoints.ApplyDamage(1000);
    game.Frames(2);
    EXPECT_FLOAT_EQ(health.healthProgress->GetFillAmount(), 0.5f) << "half the hit points, half the bar";
    EXPECT_FALSE(game.Shown(game.Dialogs().failed));

    const uint64_t explosions = PlayCount("level/explosion");
    hitPoints.ApplyDamage(1000);
    game.Frames(2);
    EXPECT_TRUE(game.Shown(game.Dialogs().failed));
    EXPECT_FLOAT_EQ(health.healthProgress->GetFillAmount(), 0.0f);
    EXPECT_TRUE(health.playerDead);
    EXPECT_GE(PlayCount("level/explosion"), explosions + 1) << "the death sound";
    EXPECT_NE(game.engine.Find("Explosion"), nullptr) << "and the death effect";

    // A second failure would at least show another advert.
    const size_t adverts = game.adverts->GetCalls().size();
    hitPoints.ApplyDamage(100);
    game.Frames(2);
    EXPECT_EQ(game.adverts->GetCalls().size(), adverts) << "a further hit does not fail the level again";
}

TEST_F(CityMission, HitPointsGoWithThePlayerFromFormToForm)
{
    Car().GetComponent<DamageManager>()->ApplyDamage(500);
    game.Frames(1);
    const std::string robot = "robot";
    game.Press("RoboTransformControler_KR41.start_transformationto_Obj", &robot);
    game.Seconds(4.0f);
    ASSERT_EQ(Car().GetName(), "robot");
    EXPECT_EQ(Car().GetComponent<DamageManager>()->HP, 1500) << "changing form does not mend the machine";
    const auto& health = *game.engine.Find("PlayerHealth")->GetComponent<PlayerHealth>();
    EXPECT_FLOAT_EQ(health.healthProgress->GetFillAmount(), 0.75f);
}

TEST_F(CityMission, TheShooterFiresOnlyAtATargetWithinRange)
{
    core::GameObject& shooter = *game.engine.Find("Shooter1");
    auto& hitPoints = *Car().GetComponent<DamageManager>();
    const core::Vec3 post = shooter.GetTransform().GetPosition();
    // Down the street beside the shooter's corner.
    const auto standAt = [&](float distance)
    {
        Car().GetTransform().SetPosition(post + core::Vec3(7.0f, 0.05f, -distance));
        game.Frames(1);
    };
    standAt(70.0f);
    game.Seconds(4.0f);
    EXPECT_EQ(hitPoints.HP, 2000) << "out of range";

    standAt(25.0f);
    game.Seconds(4.0f);
    EXPECT_LT(hitPoints.HP, 2000) << "within range its shots hit the car";
    EXPECT_GT(PlayCount("level/laser"), 0u);
}

// The left mouse button is fire button 1, except on an on-screen button, whose click is that button's alone.
TEST_F(CityMission, TheMouseFiresTheCannonButAClickOnTheRocketButtonFiresOnlyARocket)
{
    const auto& cannon = *game.engine.Find("Cannon")->GetComponent<weapons::WeaponLauncher>();
    core::Input& input = game.engine.GetInput();
    const auto click = [&](core::Vec2 at)
    {
        input.SetMousePosition(at);
        game.Frames(1);
        input.QueueMouseButton(0, true);
        game.Frames(1);
        input.QueueMouseButton(0, false);
        game.Frames(1);
    };
    game.Seconds(1.0f); // the controls have settled since the mission dialog closed
    const int full = cannon.Ammo;
    const uint64_t rockets = PlayCount("level/rocket");
    const ui::Rect rocket = game.engine.Find("RocketButton")->GetComponent<ui::RectTransform>()->GetScreenRect();
    click(rocket.Center());
    EXPECT_EQ(PlayCount("level/rocket"), rockets + 1) << "the rocket button fired one rocket";
    EXPECT_EQ(cannon.Ammo, full) << "and not the cannon";

    click(core::Vec2(640.0f, 300.0f)); // the street ahead
    EXPECT_EQ(cannon.Ammo, full - 1);
    EXPECT_EQ(PlayCount("level/rocket"), rockets + 1);
}

TEST_F(CityMission, TheSwitchKeyStepsThroughTheFourWeaponsAndTheirIcons)
{
    const auto& weapons = *game.engine.FindWithTag("controls")->GetComponent<weapons::WeaponController>();
    const auto icon = [&] { return weapons.weaponsbuttons->GetComponent<ui::Image>()->GetSprite().name; };
    EXPECT_EQ(icon(), "hud/weapon0");
    for (const char* expected : {"hud/weapon1", "hud/weapon2", "hud/weapon3", "hud/weapon0"})
    {
        game.Tap(core::Key::E);
        EXPECT_EQ(icon(), expected);
    }
    EXPECT_EQ(weapons.CurrentWeapon, 0);
    game.Tap(core::Key::Q);
    EXPECT_EQ(weapons.CurrentWeapon, 3) << "back one";
    EXPECT_EQ(icon(), "hud/weapon3");
}

} // namespace
} // namespace sf::level
