/*
 * Plays one mission to three endings through automation commands: a win by destroying two of three
 * enemies, a loss by running out of hit points and a loss by leaving the city. MissionGame brings
 * each test to the started mission, then looks up objects by tag and tells which panel shows. Each
 * test checks that the ending's panel is absent just short of the condition and present once it is
 * met. Every test has its own game and data folder, so no state passes between them.
 */
#include "e2e/game_process.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sf::test
{
namespace
{

// The first level of "The City 1" with the mission started, as a player starts it; the seed fixes where it starts.
struct MissionGame
{
    MissionGame() : game(data.Path(), {"--scene", "The City 1", "--seed", "1"})
    {
        game.Expect("frames 1");
        game.Expect("press GameDialogs_KR41.PlayGame");
        game.Expect("frames 1");
        game.Expect("press startmission_KR41.StartMission");
        game.Expect("frames 2");
    }

    // Returns the paths of the tagged objects that contain `within`; the empty default matches
    // every path.
    std::vector<std::string> Tagged(const std::string& tag, const std::string& within = "")
    {
        std::vector<std::string> paths;
        const nlohmann::json found = game.Send("find-tag " + tag);
        for (const auto& path : found["value"])
        {
            const std::string text = path.get<std::string>();
            if (text.find(within) != std::string::npos)
            {
                paths.push_back('"' + text + '"'); // quoted: the groups' names have spaces
            }
        }
        return paths;
    }
    // An answer without a "value" compares as null, so a failed lookup counts as not shown.
    bool Shown(const std::string& panel) { return game.Send("active Canvas/" + panel)["value"] == true; }

    // Declared before the game, so the folder exists when the game starts and outlives its
    // process.
    TempFolder data;
    GameProcess game;
};

TEST(MissionProcess, DestroyingTheTargetNumberOfEnemiesWinsTheLevel)
{
    MissionGame mission;
    GameProcess& game = mission.game;
    const std::vector<std::string> enemies = mission.Tagged("Enemy", "Level 1 Enemies");
    // Fatal on a mismatch, because the steps below index all three enemies.
    ASSERT_EQ(enemies.size(), 3u) << game.Errors();
    // The car stands on the start position env chose.
    const int start = game.Send("get env.position")["value"];
    ASSERT_GE(start, 0);
    ASSERT_LT(start, 5);
    // env counts positions from 0 and the objects are numbered from 1: position 0 is
    // StartPosition1, position 4 is StartPosition5.
    const nlohmann::json spot = game.Send("pose StartPositions/StartPosition" + std::to_string(start + 1))["position"];
    const nlohmann::json car = game.Send("pose " + mission.Tagged("Player")[0])["position"];
    for (size_t axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(car[axis].get<double>(), spot[axis].get<double>(), 0.1) << "axis " << axis;
    }
    EXPECT_EQ(game.Send("invoke " + enemies[0] + " DamageManager.IsArmed")["value"], true);
    // Two kills are the target; the third enemy stays armed to show that the win does not need all
    // of them.
    for (size_t i = 0; i < 2; ++i)
    {
        game.Expect("invoke " + enemies[i] + " DamageManager.ApplyDamage 100");
        EXPECT_EQ(game.Send("invoke " + enemies[i] + " DamageManager.IsArmed")["value"], false);
    }
    EXPECT_EQ(game.Send("invoke " + enemies[2] + " DamageManager.IsArmed")["value"], true) << "the third stands";
    EXPECT_EQ(game.Send("get RoboTransformControler_KR41.carshitcount")["value"], 2);
    EXPECT_FALSE(mission.Shown("SuccessPanel"));

    // A shot has the counter read six seconds later.
    game.Expect("key f tap");
    // Half a second past the six, so the counter has been read by the time the panel is checked.
    game.Expect("advance 6.5");
    EXPECT_TRUE(mission.Shown("SuccessPanel")) << game.Errors();
    // Still 2: the shot added no kill, so the win comes from the two enemies destroyed before it.
    EXPECT_EQ(game.Send("get RoboTransformControler_KR41.carshitcount")["value"], 2);
}

TEST(MissionProcess, LosingEveryHitPointFailsTheLevel)
{
    MissionGame mission;
    GameProcess& game = mission.game;
    const std::vector<std::string> player = mission.Tagged("Player");
    ASSERT_EQ(player.size(), 1u) << "only the car is out";
    // One point short of the 2000 that end the mission: explode is already set, but the panel must
    // wait for the last point.
    game.Expect("invoke " + player[0] + " DamageManager.ApplyDamage 1999");
    game.Expect("advance 0.5");
    EXPECT_FALSE(mission.Shown("FailedPanel"));
    EXPECT_EQ(game.Send("get PlayerHealth.explode")["value"], true);
    game.Expect("invoke " + player[0] + " DamageManager.ApplyDamage 1");
    game.Expect("advance 0.5");
    EXPECT_TRUE(mission.Shown("FailedPanel")) << game.Errors();
    EXPECT_EQ(game.Send("get PlayerHealth.playerDead")["value"], true);
}

TEST(MissionProcess, LeavingTheCityFailsTheLevel)
{
    MissionGame mission;
    GameProcess& game = mission.game;
    const std::vector<std::string> player = mission.Tagged("Player");
    ASSERT_EQ(player.size(), 1u);
    // The edge streets lie 504 m out.
    game.Expect("place " + player[0] + " 0 0.1 480");
    // 480 is 24 m inside the edge; the second of game time gives a wrong failure the chance to
    // appear.
    game.Expect("advance 1");
    EXPECT_FALSE(mission.Shown("FailedPanel")) << "still inside";
    // 530 is 26 m past the edge, so the two placements bracket the limit without depending on its
    // exact value.
    game.Expect("place " + player[0] + " 0 0.1 530");
    game.Expect("advance 1");
    EXPECT_TRUE(mission.Shown("FailedPanel")) << game.Errors();
}

} // namespace
} // namespace sf::test
