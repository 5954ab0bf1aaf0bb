// Where a level of "The City 1" starts: every load draws one of the five start positions from the seeded random
// source, never a sixth, puts the player's car there and lays the level out round it; a restart draws again.

#include "level/city_game.h"
#include "level/env.h"
#include "level/start_game.h"
#include "player/robo_transform_controler_kr41.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sf::level
{
namespace
{

using core::Vec3;

float Across(const Vec3& a, const Vec3& b)
{
    return glm::distance(core::Vec2(a.x, a.z), core::Vec2(b.x, b.z));
}

const env& StartOf(const Game& game)
{
    const core::GameObject* holder = game.engine.Find("StartPositions");
    SF_ASSERT(holder != nullptr && holder->GetComponent<env>() != nullptr, "the city carries its start positions");
    return *holder->GetComponent<env>();
}

// The level as the player finds it, a frame in: the car on the chosen start, still facing up the street, the intro's
// views, the minimap and the level's enemies round it.
void ExpectLaidOutRoundItsStart(const Game& game)
{
    const env& start = StartOf(game);
    ASSERT_GE(start.position, 0);
    ASSERT_LT(start.position, kStartPositionCount) << "a sixth position is never chosen";
    const Vec3 at = CityStartPositions()[static_cast<size_t>(start.position)];
    ASSERT_EQ(start.PlayerPositions.size(), static_cast<size_t>(kStartPositionCount));
    EXPECT_EQ(start.PlayerPositions[static_cast<size_t>(start.position)]->GetTransform().GetPosition(), at);

    const auto& controller = *game.engine.FindWithTag("controls")->GetComponent<player::RoboTransformControler_KR41>();
    const core::GameObject& car = *controller.getcurrent_objplayer();
    EXPECT_EQ(start.Player.Get(), &car) << "env places the car the level starts in";
    EXPECT_LT(glm::distance(car.GetTransform().GetPosition(), at), 0.1f);
    EXPECT_NEAR(car.GetTransform().GetEulerAngles().y, 0.0f, 0.5f) << "facing up the street";

    const auto& intro = *game.engine.Find("Intro")->GetComponent<Start_game>();
    EXPECT_LT(glm::distance(intro.cam2->GetTransform().GetPosition(), at + Vec3(0.0f, 8.0f, 30.0f)), 0.01f);
    EXPECT_LT(glm::distance(intro.cam3->GetTransform().GetPosition(), at + Vec3(-6.0f, 1.5f, 5.0f)), 0.01f);
    EXPECT_LT(Across(game.engine.Find("MinimapCamera")->GetTransform().GetPosition(), at), 1.0f)
        << "the minimap looks down on the start";
    for (const core::Transform* enemy :
         controller.Enemies[static_cast<size_t>(GlobalScripts::CurrLevelIndex)]->GetTransform().GetChildren())
    {
        EXPECT_LT(Across(enemy->GetPosition(), at), 250.0f) << enemy->GetGameObject().GetName();
    }
}

TEST_F(TheCity1, EveryLoadStartsAtOneOfTheFivePositionsWithTheLevelRoundIt)
{
    Game game;
    game.Play(2, std::nullopt);
    std::set<int> seen;
    // A table of seeds, until all five have come up.
    for (uint32_t seed = 1; seed <= 40 && seen.size() < static_cast<size_t>(kStartPositionCount); ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        game.engine.GetRandom().Seed(seed);
        ASSERT_TRUE(game.engine.LoadSceneNow(scenes::kTheCity1));
        game.Frames(2);
        ExpectLaidOutRoundItsStart(game);
        seen.insert(StartOf(game).position);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kStartPositionCount)) << "every one of the five comes up";
}

TEST_F(TheCity1, ARestartDrawsItsStartAgain)
{
    Game game;
    game.Play(6, std::nullopt);
    game.StartMission();
    std::set<int> seen = {StartOf(game).position};
    for (int restart = 0; restart < 4; ++restart)
    {
        SCOPED_TRACE("restart " + std::to_string(restart));
        game.Press("TimeController.Pasue");
        game.Press("Btn_Restart");
        ASSERT_EQ(game.RunUntilReloaded(), 8 * kFramesPerSecond);
        game.Frames(2);
        ExpectLaidOutRoundItsStart(game);
        seen.insert(StartOf(game).position);
        game.StartMission();
    }
    EXPECT_GT(seen.size(), 1U) << "five loads of the level did not all start in one place";
}

} // namespace
} // namespace sf::level
