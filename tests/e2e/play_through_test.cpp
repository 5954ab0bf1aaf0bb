// A player's roads through the game, driven through the automation interface of the real binary.

#include "e2e/game_process.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace sf::test
{
namespace
{

using nlohmann::json;

// Runs frames until the scene is active, failing the test when it does not come.
void ExpectScene(GameProcess& game, const std::string& scene, double timeoutSeconds = 20.0)
{
    // The scene name goes in quotes because names such as "The City 1" contain spaces. An answer
    // without "ok" counts as a failure. ASSERT leaves this helper alone, so the calling test
    // carries on after a failed wait.
    const json answer = game.Send("until-scene \"" + scene + "\" " + std::to_string(timeoutSeconds));
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump() << "\n" << game.Errors();
}

std::string Countdown(GameProcess& game)
{
    return game.Send("get TimeController.timeTM").value("text", "<none>");
}

bool Interactable(GameProcess& game, const std::string& path)
{
    const json buttons = game.Send("buttons");
    for (const json& button : buttons["value"])
    {
        if (button["path"] == path)
        {
            return button["interactable"].get<bool>();
        }
    }
    // A path that matches no button fails the test here. Returning false alone would let
    // EXPECT_FALSE pass on a mistyped path.
    ADD_FAILURE() << "no active button at " << path;
    return false;
}

// Splash (consent on a first start) to the main menu.
void StartToMainMenu(GameProcess& game, bool firstStart)
{
    game.Expect("frames 1");
    if (firstStart)
    {
        // Five seconds is longer than the three the splash takes once consent is stored, so still
        // being on Splash shows that it waits for the player.
        game.Expect("advance 5");
        EXPECT_EQ(game.Send("scene")["name"], "Splash") << "nothing moves until the player accepts";
        game.Expect("press SplashScreen.SetUserConsent");
    }
    ExpectScene(game, "MainMenu3");
}

// Main menu to the first level of category 1, through the showroom and the category screen.
void MainMenuToFirstLevel(GameProcess& game)
{
    game.Expect("press MainMenu_KR41.Play");
    ExpectScene(game, "vehicleSelection");
    game.Expect("frames 2");
    game.Expect("press CameraController._next");
    game.Expect("frames 30");
    game.Expect("press CameraController._Selected");
    // One _next before _Selected moves the choice on by one, which is why 1 is stored. The restart
    // test below reads the same value back.
    EXPECT_EQ(game.Send("pref-get Robot")["value"], 1) << "the chosen robot is stored";
    ExpectScene(game, "LevelSelection");
    game.Expect("frames 2");
    game.Expect("press LevelSelection_KR41.ChangeScene Levels1");
    ExpectScene(game, "Levels1");
    game.Expect("frames 2");
    game.CloseAdvert();
    game.Expect("press MissionOneSelection_KR41.OnBtnLevel1");
    // The level index counts from zero: the button for level 1 gives 0.
    EXPECT_EQ(game.Send("get GlobalScripts.CurrLevelIndex")["value"], 0);
    // The loading display runs 8 seconds before the gameplay scene loads.
    game.Expect("advance 7.5");
    EXPECT_EQ(game.Send("scene")["name"], "Levels1");
    // Half a second of the eight is left here, so a limit of 2 is enough, and a load that comes
    // much too late fails instead of using the default 20.
    ExpectScene(game, "The City 1", 2.0);
}

TEST(PlayThrough, FirstStartToALevelAndItsSuccessOpensTheNextLevel)
{
    // The folder is declared before the game so that it is destroyed after it; the process keeps
    // its stored data there.
    TempFolder data;
    GameProcess game(data.Path());
    StartToMainMenu(game, true);
    MainMenuToFirstLevel(game);
    // The display shows the time at the start of each frame: the full limit in the level's first frame.
    game.Expect("frames 1");
    EXPECT_EQ(Countdown(game), "07:40");

    // Success is invoked directly, so the test needs no driving. It stops the time scale, shows
    // the panel and raises the stored progress.
    game.Expect("invoke GameDialogs_KR41.Dia_Success");
    game.Expect("frames 2");
    EXPECT_EQ(game.Send("timescale")["value"], 0.0);
    EXPECT_EQ(game.Send("active Canvas/SuccessPanel")["value"], true);
    // Tank1 holds the highest open level of the category, counted from 1: finishing index 0 stores
    // 2. That is why Level2 can be pressed further down and Level3 cannot.
    EXPECT_EQ(game.Send("pref-get Tank1")["value"], 2);
    game.CloseAdvert();
    game.Expect("press GameDialogs_KR41.Btn_Main");
    ExpectScene(game, "MainMenu3");
    game.CloseAdvert();

    game.Expect("press MainMenu_KR41.Play");
    ExpectScene(game, "vehicleSelection");
    game.Expect("frames 2");
    game.Expect("press CameraController._Selected");
    ExpectScene(game, "LevelSelection");
    game.Expect("frames 2");
    game.Expect("press LevelSelection_KR41.ChangeScene Levels1");
    ExpectScene(game, "Levels1");
    game.Expect("frames 2");
    EXPECT_TRUE(Interactable(game, "Canvas/Level2"));
    EXPECT_FALSE(Interactable(game, "Canvas/Level3"));
    EXPECT_EQ(game.CloseAndWait(), 0) << game.Errors();
}

TEST(PlayThrough, TimesUpOpensItsPanelAndRestartPlaysTheSameLevel)
{
    TempFolder data;
    GameProcess game(data.Path(), {"--scene", "The City 1", "--level", "2"});
    game.Expect("frames 1");
    // 06:20 is 380 seconds, so the 381 advanced next run one second past the limit.
    EXPECT_EQ(Countdown(game), "06:20");
    game.Expect("advance 381", 300.0); // six minutes of play: slow under the sanitizers on a busy machine
    EXPECT_EQ(Countdown(game), "00:00");
    EXPECT_EQ(game.Send("get TimeController.isTimeOver")["value"], true);
    EXPECT_EQ(game.Send("timescale")["value"], 0.0);
    game.Expect("press GameDialogs_KR41.Btn_Restart");
    game.Expect("advance 7.5");
    EXPECT_EQ(game.Send("get TimeController.isTimeOver")["value"], true) << "the reload waits 8 seconds";
    // 7.5 and 1 make 8.5 seconds, half a second past the reload. About 379.5 of the 380 seconds
    // are then left, which the lower bound of 379 below allows for.
    game.Expect("advance 1");
    EXPECT_EQ(game.Send("scene")["name"], "The City 1");
    EXPECT_EQ(game.Send("get GlobalScripts.CurrLevelIndex")["value"], 2);
    EXPECT_EQ(game.Send("get TimeController.isTimeOver")["value"], false);
    EXPECT_GT(game.Send("get TimeController.timeToCompleteLevel")["value"].get<double>(), 379.0)
        << "the restarted level has its full time again";
}

TEST(PlayThrough, PauseFreezesTheCountdownUntilResume)
{
    TempFolder data;
    GameProcess game(data.Path(), {"--scene", "The City 1"});
    game.Expect("frames 1");
    // The level's dialog and mission start are pressed in order, with a frame between them, before
    // the three seconds of play that precede the pause.
    game.Expect("press GameDialogs_KR41.PlayGame");
    game.Expect("frames 1");
    game.Expect("press startmission_KR41.StartMission");
    game.Expect("advance 3");
    game.Expect("press TimeController.Pasue");
    game.Expect("frames 1");
    // The text is read a frame after the pause because the display is written at the start of a
    // frame; read sooner, it could still be the older time.
    const std::string paused = Countdown(game);
    EXPECT_EQ(game.Send("timescale")["value"], 0.0);
    game.Expect("advance 30");
    EXPECT_EQ(Countdown(game), paused);
    game.Expect("press GameDialogs_KR41.Btn_Resume");
    EXPECT_EQ(game.Send("timescale")["value"], 1.0);
    // The display shows whole seconds, so two seconds of play are sure to change the text.
    game.Expect("advance 2");
    EXPECT_NE(Countdown(game), paused);
}

TEST(PlayThrough, ProgressSurvivesARestartOfTheGameAndConsentIsAskedOnce)
{
    TempFolder data;
    {
        // The inner scope ends the first process before the second opens the same folder, so
        // whatever the second knows was read from stored data.
        GameProcess game(data.Path());
        StartToMainMenu(game, true);
        MainMenuToFirstLevel(game);
        game.Expect("frames 2");
        game.Expect("invoke GameDialogs_KR41.Dia_Success");
        game.Expect("frames 1");
        game.Expect("quit");
        EXPECT_EQ(game.CloseAndWait(), 0) << game.Errors();
    }
    GameProcess again(data.Path());
    again.Expect("frames 2");
    const json buttons = again.Send("buttons");
    for (const json& button : buttons["value"])
    {
        // The bindings are searched as dumped text, so the operation's name is found wherever it
        // stands in them.
        EXPECT_EQ(button["bindings"].dump().find("SetUserConsent"), std::string::npos)
            << "no consent question on a second start: " << button.dump();
    }
    // The second start goes on to the main menu after the splash's three seconds.
    ExpectScene(again, "MainMenu3", 5.0);
    EXPECT_EQ(again.Send("pref-get Tank1")["value"], 2);
    EXPECT_EQ(again.Send("pref-get Robot")["value"], 1);
}

TEST(PlayThrough, NextAfterTheLastLevelOfACategoryOpensTheNextCategory)
{
    TempFolder data;
    GameProcess game(data.Path(), {"--scene", "The City 1", "--level", "4"});
    // The stored progress is set to match the start: category 1 open and its fifth level reached.
    // Index 4 is that fifth level, so success has to open a category and not a level.
    game.Expect("pref-set LevelOpen 1");
    game.Expect("pref-set Tank1 5");
    game.Expect("frames 2");
    game.Expect("invoke GameDialogs_KR41.Dia_Success");
    game.Expect("frames 1");
    EXPECT_EQ(game.Send("pref-get LevelOpen")["value"], 2);
    game.CloseAdvert();
    game.Expect("press GameDialogs_KR41.Btn_Next");
    // The scene has the same name before and after the load, so waiting for the name could succeed
    // at once. Nine seconds pass the eight-second display first, and index 5, the first level of
    // category 2, proves the move.
    game.Expect("advance 9");
    ExpectScene(game, "The City 1");
    EXPECT_EQ(game.Send("get GlobalScripts.CurrLevelIndex")["value"], 5);
    game.Expect("quit");
    EXPECT_EQ(game.CloseAndWait(), 0) << game.Errors();

    // The category screen now lets the player into category 2.
    GameProcess menu(data.Path(), {"--scene", "LevelSelection"});
    menu.Expect("frames 2");
    // LevelOpen is now 2, which opens categories up to 2 and leaves 3 closed.
    EXPECT_TRUE(Interactable(menu, "Canvas/Scroll/Content/Slot2/Category2"));
    EXPECT_FALSE(Interactable(menu, "Canvas/Scroll/Content/Slot3/Category3"));
}

} // namespace
} // namespace sf::test
