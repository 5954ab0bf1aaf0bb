#include "e2e/game_process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace sf::test
{
namespace
{

TEST(AutomationProcess, AnswersOnStandardOutputOnlyAndQuitsCleanlyAtEndOfInput)
{
    TempFolder data;
    GameProcess game(data.Path(), {"--scene", "The City 1"});
    const nlohmann::json scene = game.Send("scene");
    ASSERT_EQ(scene.value("ok", false), true) << scene.dump() << game.Errors();
    EXPECT_EQ(scene["name"], "The City 1");
    EXPECT_EQ(game.Send("frames 10")["frames"], 10);
    EXPECT_EQ(game.Send("no-such-command")["ok"], false);
    EXPECT_EQ(game.CloseAndWait(), 0) << game.Errors();
}

TEST(AutomationProcess, QuitSavesPreferencesForTheNextStart)
{
    TempFolder data;
    {
        GameProcess game(data.Path(), {"--scene", "The City 1"});
        game.Expect("pref-set Tank3 4");
        game.Expect("quit");
        EXPECT_EQ(game.CloseAndWait(), 0) << game.Errors();
    }
    GameProcess again(data.Path(), {"--scene", "The City 1"});
    EXPECT_EQ(again.Send("pref-get Tank3")["value"], 4) << again.Errors();
}

TEST(AutomationProcess, TheMenusConfirmedExitEndsTheSession)
{
    TempFolder data;
    GameProcess game(data.Path(), {"--scene", "MainMenu3"});
    game.Expect("frames 2");
    game.Expect("press MainMenu_KR41.Exit");
    game.Expect("frames 1");
    EXPECT_EQ(game.Send("press MainMenu_KR41.ButtonYes")["error"],
              "the button bound to MainMenu_KR41.ButtonYes is covered by \"AdvertOverlay/Interstitial/Card\"")
        << "the advert over the exit dialog comes first";
    game.CloseAdvert();
    // The game quits after answering the command that made it quit; it reads no further command.
    game.Expect("press MainMenu_KR41.ButtonYes");
    EXPECT_EQ(game.Send("frames 1", 5.0)["ok"], false);
    EXPECT_EQ(game.CloseAndWait(5.0), 0) << game.Errors();
}

}  // namespace
}  // namespace sf::test
