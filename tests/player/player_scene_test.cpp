// The player in "The City 1", driven headless as a player would: the mission started through its buttons, the
// forms changed by clicking the form buttons through the event system, the car driven with the keys. The app's
// engine modules run as in the game; frames of 1/64 s.

#include "city_game.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/game_dialogs_kr41.h"
#include "platform/orbit_camera.h"
#include "player/smooth_follow.h"
#include "scenes/city_world.h"
#include "scenes/mission_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sf::player
{
namespace
{

// Plays levels of the city through the Game helper and compares what the controller, the car, the
// cameras and the dialogs show with what a player should meet. A test builds a Game for a level,
// starts the mission where it needs to move or change form, then queues keys or asks for a form
// and lets game time run before it looks. Queued keys stay held until their release is queued, so
// the drives last as long as the frames that follow them.
TEST(PlayerInTheCity, EachLevelStartsInTheCarWithItsEnemiesAndTexts)
{
    struct Row
    {
        int level;
        const char* counter;
        const char* target;
        const char* statement;
    };
    // One level from each block of five: 0, 7, 13 and 19 divide by 5 to 0, 1, 2 and 3, which gives
    // the sprites "hud/enemy1" to "hud/enemy4" checked below. The targets follow the place within
    // the block, so level 7 is place 2 with 5 cars and level 19 is place 4 with 8.
    for (const Row row : {Row{0, "0/2", "Shoot 2 cars", "Wreck the red raider cars"},
                          Row{7, "0/5", "Shoot 5 cars", "Stop the amber smugglers"},
                          Row{13, "0/6", "Shoot 6 cars", "Hunt the violet night prowlers"},
                          Row{19, "0/8", "Shoot 8 cars", "Destroy the green storm raiders"}})
    {
        SCOPED_TRACE(row.level);
        Game game(row.level);
        RoboTransformControler_KR41& controller = game.Controller();
        ASSERT_NE(game.Current(), nullptr);
        EXPECT_EQ(game.Current()->GetName(), "car");
        EXPECT_EQ(game.ActiveForms(), 1);
        for (size_t i = 0; i < controller.Enemies.size(); ++i)
        {
            EXPECT_EQ(controller.Enemies[i]->IsActiveSelf(), static_cast<int>(i) == row.level) << "group " << i;
        }
        // The level's group holds one more enemy than the target; the shooters are enemies too.
        EXPECT_EQ(controller.Enemies[static_cast<size_t>(row.level)]->GetTransform().GetChildCount(),
                  static_cast<size_t>(controller.TotalCarHit() + 1));
        // The total allows for one group besides the shooters: at level 0 that is 2 + 1 = 3
        // enemies plus kShooterCount. A second active group with tagged enemies would push the
        // count over.
        EXPECT_EQ(game.engine.FindAllWithTag("Enemy").size(),
                  static_cast<size_t>(controller.TotalCarHit() + 1) + static_cast<size_t>(scenes::kShooterCount));
        EXPECT_EQ(controller.TotalCarstext->GetText(), row.counter);
        EXPECT_EQ(controller.totalstatementtext->GetText(), row.target);
        EXPECT_EQ(controller.leveltext->GetText(), row.statement);
        EXPECT_EQ(controller.EnemyDisplayImage->GetComponent<ui::Image>()->GetSprite().name,
                  "hud/enemy" + std::to_string(row.level / 5 + 1));
    }
}

TEST(PlayerInTheCity, TheCarDrivenWithTheKeysMovesAndTurns)
{
    Game game(5);
    game.StartMission();
    core::Transform& car = game.Current()->GetTransform();
    const core::Vec3 start = car.GetPosition();
    const float heading = car.GetEulerAngles().y;

    game.engine.GetInput().QueueKey(core::Key::W, true);
    game.Seconds(3.0f);
    const core::Vec3 driven = car.GetPosition();
    // The dot product with +z is the distance gained up the street, so sideways drift does not
    // count. More than 10 units in 3 s asks for an average above 3.3 units a second.
    EXPECT_GT(glm::dot(driven - start, core::Vec3(0.0f, 0.0f, 1.0f)), 10.0f) << "the car drives up the street";
    EXPECT_NEAR(core::DeltaAngle(heading, car.GetEulerAngles().y), 0.0f, 2.0f) << "and straight";

    // W is still held, so the car steers while it is rolling.
    game.engine.GetInput().QueueKey(core::Key::D, true);
    game.Seconds(1.0f);
    EXPECT_GT(core::DeltaAngle(heading, car.GetEulerAngles().y), 20.0f) << "D turns it right";
    // An up vector with y above 0.9 leans less than about 26 degrees from vertical.
    EXPECT_GT(car.Up().y, 0.9f) << "on its wheels";
    game.engine.GetInput().QueueKey(core::Key::D, false);
    game.engine.GetInput().QueueKey(core::Key::W, false);

    // The follow camera stays behind and above it, looking at it.
    const core::Transform& camera = game.Camera().GetTransform();
    // No frame runs after the two releases, so camera and car are compared as the last driven
    // frame left them.
    EXPECT_GT(camera.GetPosition().y, car.GetPosition().y + 2.0f);
    // A cosine above 0.95 means the car lies within about 18 degrees of the middle of the view.
    EXPECT_GT(glm::dot(camera.Forward(), glm::normalize(car.GetPosition() - camera.GetPosition())), 0.95f);
}

TEST(PlayerInTheCity, DrivingOutOfTheCityFailsTheLevel)
{
    Game game(5);
    game.StartMission();
    // Up the main street from its last blocks, flat out into the city's edge.
    game.Current()->GetTransform().SetPosition(core::Vec3(0.0f, 0.05f, scenes::kCityHalfSize - 120.0f));
    // The car stands 120 units short of the edge, so it has to average more than 10 units a second
    // to cross it within the 12 s below.
    game.engine.GetInput().QueueKey(core::Key::W, true);
    game.Seconds(12.0f);
    const core::Vec3 at = game.Current()->GetTransform().GetPosition();
    EXPECT_GT(at.z, scenes::kCityHalfSize) << "it drove up the street to the edge";
    EXPECT_LT(at.z, scenes::kCityHalfSize + 40.0f) << "and stopped there";
    const auto& dialogs = *game.Camera().GetComponent<level::GameDialogs_KR41>();
    EXPECT_TRUE(dialogs.failed->IsActiveInHierarchy());
    // Failing the level stops game time as well as showing the dialog.
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
}

// At 144 frames a second most frames fall between two 50 Hz physics steps: the camera must still glide.
TEST(PlayerInTheCity, TheFollowCameraMovesSmoothlyAtAHighFrameRate)
{
    Game game(5);
    game.StartMission();
    game.engine.GetInput().QueueKey(core::Key::W, true);
    // Two seconds get the car moving before the measurement starts; the 144 frames after it make
    // up one second.
    game.Seconds(2.0f);
    const core::Transform& camera = game.Camera().GetTransform();
    std::vector<float> steps;
    core::Vec3 last = camera.GetPosition();
    for (int frame = 0; frame < 144; ++frame)
    {
        game.engine.RunFrame(1.0f / 144.0f);
        steps.push_back(glm::length(camera.GetPosition() - last));
        last = camera.GetPosition();
    }
    float mean = 0.0f;
    for (const float step : steps)
    {
        mean += step / static_cast<float>(steps.size());
    }
    // At 144 frames a second a mean of 0.02 is about 2.9 units a second, enough to tell a moving
    // camera from a standing one.
    ASSERT_GT(mean, 0.02f) << "the camera follows a moving car";
    for (size_t i = 1; i < steps.size(); ++i)
    {
        // There are 144 / 50 = 2.88 frames to a physics step. A camera that moved only on those
        // steps would jump by nearly three means and then stand still, far over the quarter of a
        // mean allowed between neighbouring frames.
        EXPECT_LT(std::abs(steps[i] - steps[i - 1]), 0.25f * mean) << "frame " << i;
    }
}

TEST(PlayerInTheCity, TheFormButtonsChangeTheFormAndACameraAlwaysFollows)
{
    Game game(5);
    game.StartMission();
    struct Step
    {
        const char* form;
        bool followCamera;
        bool orbitCamera;
        bool chaseCamera;
        uint64_t sounds; // transformation sounds this change plays
    };
    // The order of the steps matters, because the sound count depends on the form being left: the
    // bike and the plane are both reached from the robot and expect 3, the other changes start
    // from a vehicle or aircraft and expect 1. Each row turns on exactly one of the three cameras.
    const Step steps[] = {{"robot", false, true, false, 1},      {"bike", false, false, true, 3},
                          {"helicopter", true, false, false, 1}, {"robot", false, true, false, 1},
                          {"plane", true, false, false, 3},      {"car", true, false, false, 1}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.form);
        // The play count runs on through the whole game, so each step compares against its own
        // starting value.
        const uint64_t before = game.Plays("level/transformation");
        game.ChangeTo(step.form);
        game.Seconds(3.0f); // the robot path's last sounds come 6 s after the request
        ASSERT_NE(game.Current(), nullptr);
        EXPECT_EQ(game.Current()->GetName(), step.form);
        EXPECT_EQ(game.ActiveForms(), 1);
        EXPECT_EQ(game.Camera().GetComponent<SmoothFollow>()->IsEnabled(), step.followCamera);
        EXPECT_EQ(game.Camera().GetComponent<platform::OrbitCamera>()->IsEnabled(), step.orbitCamera);
        EXPECT_EQ(game.Camera().GetComponent<platform::BikeChaseCamera>()->IsEnabled(), step.chaseCamera);
        EXPECT_EQ(game.Plays("level/transformation") - before, step.sounds);
        EXPECT_EQ(game.Controller().audio->bus, audio::Bus::Effects);
        EXPECT_TRUE(game.engine.FindWithTag("controls") != nullptr);
    }
}

TEST(PlayerInTheCity, TheRobotWearsTheVariantChosenInTheShowroom)
{
    // Choice 3 lies past the three variants 0 to 2, so no model may be active then and the avatar
    // check below is skipped.
    for (const int choice : {0, 1, 2, 3})
    {
        SCOPED_TRACE(choice);
        Game game(5, choice);
        game.StartMission();
        game.ChangeTo("robot");
        core::GameObject& robot = *game.Current();
        for (int variant = 0; variant < 3; ++variant)
        {
            const core::Transform* model = robot.GetTransform().Find("Variant" + std::to_string(variant));
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->GetGameObject().IsActiveSelf(), variant == choice) << "variant " << variant;
        }
        if (choice < 3)
        {
            EXPECT_EQ(robot.GetComponent<anim::Animator>()->GetAvatar().GetName(),
                      "Robot Variant " + std::to_string(choice));
        }
    }
}

} // namespace
} // namespace sf::player
