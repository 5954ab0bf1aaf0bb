// The options screen as a player reaches it: from the main menu and the pause panel, with the keyboard alone or the
// gamepad alone (only keys and buttons, the focus moving as the arrows and the d-pad move it), through the real
// game's automation interface.

#include "e2e/game_process.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace sf::test
{
namespace
{

constexpr const char* kPanel = "Canvas/Options/OptionsPanel";
constexpr const char* kCard = "Canvas/Options/OptionsPanel/Card";

// What the player at the keyboard or the pad presses to move, press and go back.
struct Hands
{
    const char* up;
    const char* down;
    const char* left;
    const char* right;
    const char* press;
    const char* back;
};
constexpr Hands kKeyboard{"up", "down", "left", "right", "return", "escape"};
constexpr Hands kGamepad{"pad_dpad_up", "pad_dpad_down", "pad_dpad_left", "pad_dpad_right", "pad_a", "pad_back"};

class OptionsScreen
{
  public:
    OptionsScreen(const std::filesystem::path& data, const char* scene) : m_game(data, {"--scene", scene})
    {
        m_game.Expect("advance 0.5"); // a new screen settles before it takes presses
    }

    GameProcess& Game() { return m_game; }

    std::string Focused()
    {
        const nlohmann::json buttons = m_game.Expect("buttons");
        for (const nlohmann::json& button : buttons["value"])
        {
            if (button.value("focused", false))
            {
                return button["path"];
            }
        }
        return "";
    }

    void Tap(const char* key)
    {
        m_game.Expect(std::string("key ") + key + " tap");
        m_game.Expect("frames 2");
    }

    // Taps `key` until the focus is on a button whose path ends with `end`; false after `limit` taps.
    bool MoveTo(const char* key, const std::string& end, int limit = 12)
    {
        for (int i = 0; i < limit; ++i)
        {
            const std::string focused = Focused();
            if (focused.size() >= end.size() && focused.compare(focused.size() - end.size(), end.size(), end) == 0)
            {
                return true;
            }
            Tap(key);
        }
        return false;
    }

    bool Active(const std::string& path) { return m_game.Expect("active \"" + path + "\"")["value"]; }
    std::string Text(const std::string& path) { return m_game.Expect("text \"" + path + "\"")["value"]; }

  private:
    GameProcess m_game;
};

std::string ReadSettings(const std::filesystem::path& data)
{
    std::ifstream file(data / "settings.toml");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Opens the screen from the main menu's column, changes the master volume, cancels, changes it again and keeps it.
void ChangeVolumeAndKeepIt(const std::filesystem::path& data, const Hands& hands)
{
    {
        OptionsScreen menu(data, "MainMenu3");
        ASSERT_TRUE(menu.MoveTo(hands.down, "/OptionsButton")) << "focus on " << menu.Focused();
        menu.Tap(hands.press);
        ASSERT_TRUE(menu.Active(kPanel));
        EXPECT_TRUE(menu.Focused().ends_with("/TabSound")) << menu.Focused();
        ASSERT_TRUE(menu.MoveTo(hands.right, "/Page0/Less0")) << menu.Focused();
        menu.Tap(hands.press);
        EXPECT_EQ(menu.Text(std::string(kCard) + "/Page0/Value0"), "90 %");

        // Back is Cancel: the volume returns and the focus goes back to the menu's button.
        menu.Tap(hands.back);
        EXPECT_FALSE(menu.Active(kPanel));
        EXPECT_TRUE(menu.Focused().ends_with("/OptionsButton")) << menu.Focused();
        menu.Tap(hands.press);
        EXPECT_EQ(menu.Text(std::string(kCard) + "/Page0/Value0"), "100 %");

        ASSERT_TRUE(menu.MoveTo(hands.right, "/Page0/Less0")) << menu.Focused();
        menu.Tap(hands.press);
        ASSERT_TRUE(menu.MoveTo(hands.down, "/Cancel")) << menu.Focused();
        ASSERT_TRUE(menu.MoveTo(hands.right, "/Done")) << menu.Focused();
        menu.Tap(hands.press);
        EXPECT_FALSE(menu.Active(kPanel));
        EXPECT_NE(ReadSettings(data).find("master_volume = 0.9"), std::string::npos) << ReadSettings(data);
        menu.Game().Expect("quit");
        EXPECT_EQ(menu.Game().CloseAndWait(), 0) << menu.Game().Errors();
    }
    // The change lasts across a restart.
    OptionsScreen again(data, "MainMenu3");
    again.Game().Expect("press OptionsMenu.Open");
    again.Game().Expect("frames 2");
    EXPECT_EQ(again.Text(std::string(kCard) + "/Page0/Value0"), "90 %");
}

TEST(OptionsScreen, KeyboardAloneChangesCancelsAndKeepsAnOption)
{
    TempFolder data;
    ChangeVolumeAndKeepIt(data.Path(), kKeyboard);
}

TEST(OptionsScreen, GamepadAloneChangesCancelsAndKeepsAnOption)
{
    TempFolder data;
    ChangeVolumeAndKeepIt(data.Path(), kGamepad);
}

// Steps the Display page's render scale from the paused city with the keys or the pad alone: the city's next frame
// is drawn at that scale while the shot keeps the window's size; Back puts Auto back, and a scale picked with the
// mouse and kept is saved.
void StepRenderScale(const std::filesystem::path& data, const Hands& hands)
{
    OptionsScreen menu(data, "The City 1");
    GameProcess& game = menu.Game();
    game.Expect("frames 1");
    game.Expect("press GameDialogs_KR41.PlayGame");
    game.Expect("frames 1");
    game.Expect("press startmission_KR41.StartMission");
    game.Expect("advance 1");
    game.Expect("press TimeController.Pasue");
    game.Expect("frames 2");
    const std::string value = std::string(kCard) + "/Page1/Value7";
    const std::filesystem::path shot = data / "shot.png";
    const auto drawnWidth = [&]
    {
        game.Expect("screenshot \"" + shot.string() + "\"");
        return game.Expect("frame-stats")["view_width"].get<int>();
    };
    ASSERT_TRUE(menu.MoveTo(hands.up, "/PausePanel/Card/OptionsButton", 3)) << menu.Focused();
    menu.Tap(hands.press);
    ASSERT_TRUE(menu.MoveTo(hands.down, "/TabDisplay")) << menu.Focused();
    menu.Tap(hands.press);
    menu.Tap(hands.right);
    ASSERT_TRUE(menu.MoveTo(hands.down, "/Page1/Less7")) << menu.Focused();
    EXPECT_EQ(menu.Text(value), "Auto");
    ASSERT_TRUE(menu.MoveTo(hands.right, "/Page1/More7")) << menu.Focused();
    menu.Tap(hands.press);
    EXPECT_EQ(menu.Text(value), "50 %");
    EXPECT_EQ(drawnWidth(), 640) << "half of the 1280 pixels wide window";
    for (int step = 0; step < 4; ++step)
    {
        menu.Tap(hands.press);
    }
    EXPECT_EQ(menu.Text(value), "100 %");
    EXPECT_EQ(drawnWidth(), 1280);

    menu.Tap(hands.back);
    EXPECT_FALSE(menu.Active(kPanel));
    game.Expect("press OptionsMenu.Open");
    game.Expect("press OptionsMenu.ShowPage 1");
    game.Expect("frames 2");
    EXPECT_EQ(menu.Text(value), "Auto");
    game.Expect("click \"" + std::string(kCard) + "/Page1/More7\"");
    game.Expect("click \"" + std::string(kCard) + "/Page1/More7\"");
    game.Expect("frames 1");
    EXPECT_EQ(menu.Text(value), "67 %");
    EXPECT_EQ(drawnWidth(), 858);
    game.Expect("press OptionsMenu.Done");
    EXPECT_NE(ReadSettings(data).find("render_scale = 67"), std::string::npos) << ReadSettings(data);
}

TEST(OptionsScreen, KeyboardAloneStepsTheRenderScale)
{
    TempFolder data;
    StepRenderScale(data.Path(), kKeyboard);
}

TEST(OptionsScreen, GamepadAloneStepsTheRenderScale)
{
    TempFolder data;
    StepRenderScale(data.Path(), kGamepad);
}

TEST(OptionsScreen, GamepadRemapRefusesATakenButtonAndTakesAFreeOne)
{
    TempFolder data;
    OptionsScreen menu(data.Path(), "MainMenu3");
    ASSERT_TRUE(menu.MoveTo(kGamepad.down, "/OptionsButton"));
    menu.Tap(kGamepad.press);
    ASSERT_TRUE(menu.MoveTo(kGamepad.down, "/TabControls"));
    menu.Tap(kGamepad.press);
    // "Fly up" is the third row of the first controls page; its gamepad button is on the right.
    menu.Tap(kGamepad.right);
    ASSERT_TRUE(menu.MoveTo(kGamepad.up, "/Page2/Keys2", 3)) << menu.Focused();
    ASSERT_TRUE(menu.MoveTo(kGamepad.right, "/Page2/Pad2")) << menu.Focused();
    EXPECT_EQ(menu.Game().Expect("action FlyUp")["gamepad"], "Right Trigger");

    menu.Tap(kGamepad.press);
    ASSERT_TRUE(menu.Active("Canvas/Options/RemapPrompt"));
    menu.Tap("pad_y"); // the robot's button
    EXPECT_FALSE(menu.Active("Canvas/Options/RemapPrompt"));
    EXPECT_NE(menu.Text(std::string(kCard) + "/Status").find("Become the robot"), std::string::npos)
        << menu.Text(std::string(kCard) + "/Status");
    EXPECT_EQ(menu.Game().Expect("action FlyUp")["gamepad"], "Right Trigger");
    EXPECT_TRUE(menu.Focused().ends_with("/Page2/Pad2")) << "the focus comes back to the row";

    menu.Tap(kGamepad.press);
    menu.Tap("pad_left_stick");
    EXPECT_EQ(menu.Game().Expect("action FlyUp")["gamepad"], "Pad Left Stick");
    EXPECT_EQ(menu.Text(std::string(kCard) + "/Page2/Pad2/Text"), "Pad Left Stick");
    // The new button drives the action; A no longer presses the focused row while the prompt waits.
    menu.Game().Expect("key pad_left_stick down");
    menu.Game().Expect("frames 1");
    EXPECT_EQ(menu.Game().Expect("action FlyUp")["held"], true);
    menu.Game().Expect("key pad_left_stick up");

    // Back cancels the whole visit: the old button returns.
    menu.Tap(kGamepad.back);
    EXPECT_FALSE(menu.Active(kPanel));
    EXPECT_EQ(menu.Game().Expect("action FlyUp")["gamepad"], "Right Trigger");
}

TEST(OptionsScreen, KeyboardRemapMovesAnActionOffItsOldKey)
{
    TempFolder data;
    OptionsScreen menu(data.Path(), "MainMenu3");
    menu.Game().Expect("press OptionsMenu.Open");
    menu.Game().Expect("press OptionsMenu.ShowPage 2"); // the Controls tab
    menu.Game().Expect("press OptionsMenu.ShowPage 3"); // its next page, with Brake
    menu.Game().Expect("frames 2");
    const std::string brake = std::string(kCard) + "/Page3/Keys1";
    ASSERT_EQ(menu.Text(brake + "/Text"), "Left Control");
    menu.Game().Expect("click \"" + brake + "\"");
    menu.Game().Expect("frames 1");
    menu.Tap("b");
    EXPECT_EQ(menu.Text(brake + "/Text"), "B");
    menu.Game().Expect("key left_control down");
    menu.Game().Expect("frames 1");
    EXPECT_EQ(menu.Game().Expect("action Brake")["held"], false);
    menu.Game().Expect("key left_control up");
    menu.Game().Expect("key b down");
    menu.Game().Expect("frames 1");
    EXPECT_EQ(menu.Game().Expect("action Brake")["held"], true);
    menu.Game().Expect("key b up");

    // An axis takes its two keys one after the other; the prompt waits for the second.
    const std::string steer = std::string(kCard) + "/Page3/Keys0";
    menu.Game().Expect("click \"" + steer + "\"");
    menu.Game().Expect("frames 1");
    menu.Tap("j");
    EXPECT_TRUE(menu.Active("Canvas/Options/RemapPrompt"));
    menu.Tap("l");
    EXPECT_EQ(menu.Text(steer + "/Text"), "J/L");

    // F1 while the prompt waits is a control offered, taken by the controls help already: refused, and the help
    // stays shut.
    menu.Game().Expect("click \"" + brake + "\"");
    menu.Game().Expect("frames 1");
    menu.Tap("f1");
    EXPECT_FALSE(menu.Active("ControlsHelpCanvas/ControlsHelpPanel"));
    EXPECT_NE(menu.Text(std::string(kCard) + "/Status").find("\"Controls help\""), std::string::npos)
        << menu.Text(std::string(kCard) + "/Status");

    menu.Game().Expect("press OptionsMenu.ResetControls");
    menu.Game().Expect("frames 1");
    EXPECT_EQ(menu.Text(brake + "/Text"), "Left Control");
}

TEST(OptionsScreen, NewWindowSizeGoesBackAfterFifteenSecondsUnlessKept)
{
    TempFolder data;
    OptionsScreen menu(data.Path(), "MainMenu3");
    GameProcess& game = menu.Game();
    const std::string size = std::string(kCard) + "/Page1/Resolution";
    game.Expect("press OptionsMenu.Open");
    game.Expect("press OptionsMenu.ShowPage 1");
    game.Expect("frames 1");
    const std::string before = menu.Text(size);
    game.Expect("press OptionsMenu.NextResolution");
    game.Expect("frames 1");
    const std::string picked = menu.Text(size);
    ASSERT_NE(picked, before);
    game.Expect("press OptionsMenu.ApplyResolution");
    game.Expect("frames 1");
    ASSERT_TRUE(menu.Active("Canvas/Options/ResolutionQuestion"));
    game.Expect("advance 14.5");
    EXPECT_TRUE(menu.Active("Canvas/Options/ResolutionQuestion"));
    EXPECT_EQ(menu.Text("Canvas/Options/ResolutionQuestion/Card/Countdown"), "Going back in 1 s");
    game.Expect("advance 1");
    EXPECT_FALSE(menu.Active("Canvas/Options/ResolutionQuestion"));
    EXPECT_EQ(menu.Text(size), before);

    game.Expect("press OptionsMenu.NextResolution");
    game.Expect("press OptionsMenu.ApplyResolution");
    game.Expect("frames 1");
    game.Expect("press OptionsMenu.KeepResolution");
    game.Expect("advance 16");
    EXPECT_EQ(menu.Text(size), picked);
    game.Expect("press OptionsMenu.Done");
    const std::string saved = ReadSettings(data.Path());
    EXPECT_NE(saved.find("width = "), std::string::npos) << saved;
}

TEST(OptionsScreen, ThePausePanelOpensItAndBackReturnsToThePause)
{
    TempFolder data;
    OptionsScreen city(data.Path(), "The City 1");
    GameProcess& game = city.Game();
    game.Expect("frames 1");
    game.Expect("press GameDialogs_KR41.PlayGame");
    game.Expect("frames 1");
    game.Expect("press startmission_KR41.StartMission");
    game.Expect("advance 1");
    game.Expect("press TimeController.Pasue");
    game.Expect("frames 2");
    ASSERT_TRUE(city.MoveTo("up", "/PausePanel/Card/OptionsButton", 3)) << city.Focused();
    city.Tap("return");
    ASSERT_TRUE(city.Active(kPanel));
    // The pause panel under it keeps its hands off the focus: the arrows walk the options.
    city.Tap("down");
    EXPECT_TRUE(city.Focused().ends_with("/TabDisplay")) << city.Focused();
    city.Tap("escape");
    EXPECT_FALSE(city.Active(kPanel));
    EXPECT_TRUE(city.Active("Canvas/PausePanel")) << "Back closed the options, not the pause";
    EXPECT_EQ(game.Expect("timescale")["value"], 0.0);

    // The controls help lists the road form's controls, not the flying ones.
    city.Tap("f1");
    ASSERT_TRUE(city.Active("ControlsHelpCanvas/ControlsHelpPanel"));
    EXPECT_EQ(city.Text("ControlsHelpCanvas/ControlsHelpPanel/Card/TitleBar/Title"), "CONTROLS: CAR");
    const std::string listed = city.Text("ControlsHelpCanvas/ControlsHelpPanel/Card/Actions");
    EXPECT_NE(listed.find("Handbrake"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Fly up"), std::string::npos) << listed;
    EXPECT_NE(city.Text("ControlsHelpCanvas/ControlsHelpPanel/Card/Bindings").find("Left Control"), std::string::npos);
    city.Tap("f1");
    EXPECT_FALSE(city.Active("ControlsHelpCanvas/ControlsHelpPanel"));
}

} // namespace
} // namespace sf::test
