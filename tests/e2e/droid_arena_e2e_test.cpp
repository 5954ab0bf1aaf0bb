// The droid arena driven through the automation interface as a player would: the substitute walks to each droid's
// post with the movement axes, the droid wakes and attacks it, and under the substitute's fire the droid dies into
// debris that burns, fades and goes.

#include "e2e/game_process.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace sf::test
{
namespace
{

struct Post
{
    const char* droid;  ///< Object path of the droid's body once awake.
    const char* target; ///< Where the fire lands: the body, or the turret's head part.
    float horizontal, vertical;
    /// Long enough to come within the droid's notice range (and, for the walker, its fighting band, so that the test
    /// does not wait on the navigation mesh that a worker builds meanwhile).
    float walkSeconds;
};

class DroidArena : public ::testing::TestWithParam<Post>
{
};

std::string Status(GameProcess& game)
{
    return game.Expect("text \"Overlay/Band/Status\"")["value"].get<std::string>();
}

bool Attacking(GameProcess& game, const std::string& droid)
{
    return Status(game).find(droid + ": attacking") != std::string::npos;
}

TEST_P(DroidArena, EachDroidWakesAttacksTheSubstituteAndDiesIntoDebris)
{
    const Post post = GetParam();
    TempFolder data;
    GameProcess game(data.Path(), {"--scene", "droid-arena"});
    game.Expect("advance 15"); // the navigation mesh is built on a worker meanwhile
    EXPECT_EQ(game.Send(std::string("active \"") + post.droid + "\"")["ok"], false) << "parked under its activator";
    game.Expect("axis Horizontal " + std::to_string(post.horizontal));
    game.Expect("axis Vertical " + std::to_string(post.vertical));
    game.Expect("advance " + std::to_string(post.walkSeconds));
    game.Expect("axis Horizontal 0");
    game.Expect("axis Vertical 0");
    game.Expect("advance 1");
    EXPECT_TRUE(Attacking(game, post.droid)) << Status(game);

    const double before = game.Expect("get Health.health")["value"];
    game.Expect("advance 8");
    const double after = game.Expect("get Health.health")["value"];
    EXPECT_LT(after, before) << post.droid << " did not hurt the substitute";

    const std::string target = std::string("\"") + post.target + "\"";
    const nlohmann::json hit = game.Expect("damage " + target + " 40 Bullet");
    EXPECT_EQ(hit["dead"], false);
    EXPECT_TRUE(Attacking(game, post.droid));
    // The substitute's gun (the pad's left shoulder) finishes it.
    game.Expect("key pad_left_shoulder down");
    game.Expect("advance 5");
    game.Expect("key pad_left_shoulder up");
    const std::string debris = std::string("active \"") + post.droid + " Debris\"";
    EXPECT_EQ(game.Expect(debris)["value"], true);
    EXPECT_NE(Status(game).find(std::string(post.droid) + ": destroyed"), std::string::npos);
    game.Expect("advance 10"); // a pause, burning, fading, a pause
    EXPECT_EQ(game.Send(debris)["ok"], false) << "the debris has removed itself";
    EXPECT_EQ(game.CloseAndWait(), 0) << game.Errors();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DroidArena,
                         ::testing::Values(Post{"Hover Gatling", "Hover Gatling", -1, 0, 6},
                                           Post{"Laser Turret", "Laser Turret/Head", 1, 0, 6.5f},
                                           Post{"Wheeled Melee", "Wheeled Melee", 0, 1, 6.5f},
                                           Post{"Rocket Walker", "Rocket Walker", 0, -1, 7.8f},
                                           Post{"Patroller", "Patroller", 1, 1, 10}),
                         [](const ::testing::TestParamInfo<Post>& param)
                         {
                             std::string name = param.param.droid;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace sf::test
