#include "e2e/game_process.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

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

// What the game wrote to standard error in a short headless run from `dataDir`.
std::string ShortRunErrors(const std::filesystem::path& dataDir)
{
    const std::string command =
        std::string(SF_GAME_BINARY) + " --headless --frames 1 --data-dir '" + dataDir.string() + "' 2>&1 >/dev/null";
    std::string errors;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> chunk{};
        while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr)
        {
            errors += chunk.data();
        }
        pclose(pipe);
    }
    return errors;
}

TEST(AutomationProcess, WithoutASeedEveryRunDrawsItsOwnAndSaysHowToRepeatIt)
{
    TempFolder data;
    const std::regex seedLine("random seed ([0-9]+) \\(repeat the run with --seed \\1\\)");
    std::smatch first;
    std::smatch second;
    const std::string one = ShortRunErrors(data.Path());
    const std::string two = ShortRunErrors(data.Path());
    ASSERT_TRUE(std::regex_search(one, first, seedLine)) << one;
    ASSERT_TRUE(std::regex_search(two, second, seedLine)) << two;
    EXPECT_NE(first[1].str(), second[1].str()) << "two runs, two seeds (the odds of a tie are one in 4 billion)";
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

// The window's own settings are known to a headless run too: never reported unknown, never dropped from the file.
TEST(AutomationProcess, WindowSettingsSurviveAHeadlessRun)
{
    TempFolder data;
    const std::string written = "[display]\npause_on_focus_loss = false\n";
    std::ofstream(data.Path() / "settings.toml") << written;
    {
        GameProcess game(data.Path(), {"--scene", "MainMenu3"});
        game.Expect("frames 2");
        game.Expect("quit");
        EXPECT_EQ(game.CloseAndWait(), 0) << game.Errors();
        EXPECT_EQ(game.Errors().find("unknown setting"), std::string::npos) << game.Errors();
    }
    std::ifstream file(data.Path() / "settings.toml");
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("pause_on_focus_loss = false"), std::string::npos) << kept;
}

// The drawing quality comes from the settings; a value the game does not know falls back with a warning. The frame
// drawn for the screenshot is the one frame-stats counts.
TEST(AutomationProcess, TheQualitySettingPicksThePresetAndFrameStatsCountTheDrawnFrame)
{
    struct Row
    {
        std::string value;
        std::string logged;
        bool warned;
    };
    const Row rows[] = {{"low", "drawing quality low", false},
                        {"high", "drawing quality high", false},
                        {"ultra", "drawing quality ", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        TempFolder data;
        std::ofstream(data.Path() / "settings.toml") << "[display]\nquality = \"" << row.value << "\"\n";
        GameProcess game(data.Path(), {"--scene", "MainMenu3"});
        game.Expect("frames 2");
        EXPECT_EQ(game.Send("frame-stats")["ok"], false) << "a headless run has drawn nothing yet";
        game.Expect("screenshot " + (data.Path() / "menu.png").string());
        const nlohmann::json stats = game.Expect("frame-stats");
        EXPECT_GT(stats.value("draw_calls", 0), 0) << stats.dump();
        // The exit code is the other tests' to check: under the leak checker the software GL driver's own
        // allocations, left at exit after an offscreen frame, fail it.
        (void)game.CloseAndWait();
        EXPECT_NE(game.Errors().find(row.logged), std::string::npos) << game.Errors();
        EXPECT_EQ(game.Errors().find("is not low, medium or high") != std::string::npos, row.warned) << game.Errors();
    }
}

// A signal while the game waits for a command, or while it runs a long one, saves and exits at once.
TEST(AutomationProcess, QuitSignalsSaveAndExitWhereverTheGameWaits)
{
    struct Case
    {
        const char* name;
        int signalNumber;
        const char* pending; // a command still running when the signal comes, or none
    };
    const Case cases[] = {
        {"SIGTERM waiting for input", SIGTERM, nullptr},
        {"SIGINT waiting for input", SIGINT, nullptr},
        {"SIGTERM during a long command", SIGTERM, "frames 100000"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        TempFolder data;
        {
            GameProcess game(data.Path(), {"--scene", "The City 1"});
            game.Expect("pref-set Tank3 4"); // changed, and not saved before the next frame ends
            if (row.pending != nullptr)
            {
                ASSERT_TRUE(game.Post(row.pending));
            }
            EXPECT_EQ(game.SignalAndWait(row.signalNumber, 10.0), 0) << game.Errors();
        }
        GameProcess again(data.Path(), {"--scene", "The City 1"});
        EXPECT_EQ(again.Send("pref-get Tank3")["value"], 4) << again.Errors();
    }
}

} // namespace
} // namespace sf::test
