// The options' settings as the game loads, steps and restores them: every row's range holds on load (a warning names
// the key) and at the ends of its steps, and Cancel puts back what a visit to the options screen changed, in the
// settings and in what they drive (the mixer, the camera's actions).

#include "frontend_game.h"

#include "engine/audio/mixer.h"
#include "engine/core/default_actions.h"
#include "engine/core/input_bindings.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/ui/text.h"
#include "frontend/option_rows.h"
#include "level/time_controller.h"
#include "platform/captions.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <fstream>
#include <map>
#include <variant>

namespace sf::frontend::test
{
namespace
{

// One row pairs the TOML text put in the settings file with the value expected once the game has
// loaded it. The type held by `loaded` also picks the getter that Read calls, so it has to match
// the row's own type: 1.0f for a float, 0 for an int, a std::string for text.
struct ClampCase
{
    // Section and name joined by a dot. The test splits it there, so "audio.master_volume" becomes
    // the line "master_volume = 3" under [audio].
    const char* key;
    // It goes into the file as it stands, so a string needs its own quotes, as "\"ultra\"" has.
    const char* written; ///< TOML value text.
    core::SettingValue loaded;
};

// One value past an end of every numeric row, and a quality that is no preset.
const ClampCase kClampCases[] = {
    {"audio.master_volume", "3", 1.0f},
    {"audio.music_volume", "-1", 0.0f},
    {"audio.effects_volume", "9.5", 1.0f},
    {"display.width", "100", core::kMinWindowWidth},
    {"display.height", "99999", core::kMaxWindowHeight},
    {"display.fps_cap", "-5", 0},
    {"display.ui_scale", "500", core::kMaxUiScale},
    {"input.dead_zone", "2", core::kMaxStickDeadZone},
    {"camera.sensitivity", "0", core::kMinCameraSensitivity},
    {"display.quality", "\"ultra\"", std::string("")},
    {"display.render_scale", "30", core::kMinRenderScale}, // 0 is Auto; the scales start at 50
};

// Gets the setting under `key` as the type that `like` holds; the value inside `like` is not used.
core::SettingValue Read(const core::Settings& settings, const char* key, const core::SettingValue& like)
{
    // The lambda names its return type because std::visit needs one result type for all
    // alternatives, while the getters return different ones.
    return std::visit(
        [&](const auto& sample) -> core::SettingValue
        {
            using T = std::decay_t<decltype(sample)>;
            // The types are compared exactly, so a bool is not read as an int. What is neither
            // bool, int nor float falls through to GetString.
            if constexpr (std::is_same_v<T, bool>)
                return settings.GetBool(key);
            else if constexpr (std::is_same_v<T, int>)
                return settings.GetInt(key);
            else if constexpr (std::is_same_v<T, float>)
                return settings.GetFloat(key);
            else
                return settings.GetString(key);
        },
        like);
}

// The bad file has to be on disk before the Game is built, because the clamped values are read
// from that Game with no further load. The same run then checks the warnings, the mixer and what a
// later save keeps.
TEST(OptionSettings, EveryRangeHoldsOnLoadWithAWarningNamingTheKey)
{
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    {
        // One table per section, as TOML wants.
        std::map<std::string, std::string> sections{{"future", "feature = 7\n"}};
        // Rows are gathered by section first, so the three audio rows end up under one [audio]
        // header although each is added on its own.
        for (const ClampCase& row : kClampCases)
        {
            const std::string key = row.key;
            // For "display.width" the dot is at 7, which gives the section "display" and the name
            // "width".
            const size_t dot = key.find('.');
            sections[key.substr(0, dot)] += key.substr(dot + 1) + " = " + row.written + "\n";
        }
        // The inner scope closes this stream, and so flushes it, before the Game reads the file.
        std::ofstream file(files.Paths().GetSettingsFile());
        for (const auto& [section, lines] : sections)
        {
            file << "[" << section << "]\n" << lines << "\n";
        }
    }
    // Capturing starts before the Game is built; warnings logged during the load would be missed
    // otherwise.
    sf::test::LogCapture log;
    Game game(files);
    for (const ClampCase& row : kClampCases)
    {
        SCOPED_TRACE(row.key);
        // The settings are compared as variants, so the type has to agree as well as the value.
        EXPECT_EQ(Read(game.engine.GetSettings(), row.key, row.loaded), row.loaded);
        bool named = false;
        for (const sf::test::CapturedLog& line : log.Lines())
        {
            // A line counts when it holds the full key or just the part after the dot:
            // "audio.master_volume" or "master_volume". One matching line among all those captured
            // is enough.
            named =
                named || line.message.find(row.key) != std::string::npos ||
                line.message.find(std::string(row.key).substr(std::string(row.key).find('.') + 1)) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no warning names " << row.key;
    }
    // The quality is the one row with a wrong choice; the numbers out of range must not be logged
    // under this message.
    EXPECT_EQ(log.Count(core::kLogOptionInvalidChoice), 1);
    // What the clamped values drive: the mixer never plays louder than full.
    EXPECT_EQ(game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer().GetMasterVolume(), 1.0f);

    // A key of a later version is kept when the file is written again.
    game.engine.GetSettings().ReportUnknownKeys();
    // A known setting is changed too, so the unknown key has to survive a save that carries a real
    // change.
    game.engine.GetSettings().SetBool(core::kSettingCaptions, true);
    game.engine.SaveStorage();
    std::ifstream saved(files.Paths().GetSettingsFile());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("feature = 7"), std::string::npos) << text;
}

// Drives each row to its upper end and from there to its lower one, then checks two special
// inputs: a value between steps and a key that has no row.
TEST(OptionSettings, StepsStopAtTheEndsOfEveryRow)
{
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    Game game(files);
    core::Settings& settings = game.engine.GetSettings();
    for (const OptionRow& row : OptionRows())
    {
        SCOPED_TRACE(row.key);
        // Up comes first, so the pass down starts at the top and has to cross the whole row.
        for (const int direction : {1, -1})
        {
            std::string last;
            // 40 must be enough to cross the longest row. A row with more steps would still be
            // moving at the check below and fail it.
            for (int step = 0; step < 40; ++step)
            {
                // The result tells whether the key has a row, not whether the value moved: it
                // stays true for steps taken at an end.
                ASSERT_TRUE(StepOption(settings, row.key, direction));
                last = DescribeOption(settings, row.key);
            }
            // Toggles are left out of the end check; for them the loop tests just that the steps
            // are accepted.
            if (row.kind != OptionKind::Toggle)
            {
                // At an end a further step changes nothing.
                ASSERT_TRUE(StepOption(settings, row.key, direction));
                EXPECT_EQ(DescribeOption(settings, row.key), last);
            }
        }
    }
    settings.SetFloat("camera.sensitivity", 0.73f); // a hand edit off the steps
    // The step goes to the next value on the grid, 0.75, and does not add a whole step to 0.73.
    StepOption(settings, "camera.sensitivity", 1);
    EXPECT_EQ(DescribeOption(settings, "camera.sensitivity"), "x0.75");
    EXPECT_FALSE(StepOption(settings, "no.such_row", 1));
}

// The quality row starts on the machine's own choice and walks the three presets in order, each written as the
// renderer reads it.
TEST(OptionSettings, TheQualityRowWalksFromAutoThroughThePresets)
{
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    Game game(files);
    core::Settings& settings = game.engine.GetSettings();
    EXPECT_EQ(settings.GetString(core::kSettingQuality), "");
    EXPECT_EQ(DescribeOption(settings, core::kSettingQuality), "Auto");
    // Each pair holds the stored text and the shown text, in the order the upward steps must reach
    // them.
    const std::pair<const char*, const char*> steps[] = {{"low", "Low"}, {"medium", "Medium"}, {"high", "High"}};
    for (const auto& [stored, shown] : steps)
    {
        ASSERT_TRUE(StepOption(settings, core::kSettingQuality, 1));
        EXPECT_EQ(settings.GetString(core::kSettingQuality), stored);
        EXPECT_EQ(DescribeOption(settings, core::kSettingQuality), shown);
    }
    // Three steps down undo the three up: High to Medium, Medium to Low, Low to Auto.
    for (int step = 0; step < 3; ++step)
    {
        ASSERT_TRUE(StepOption(settings, core::kSettingQuality, -1));
    }
    EXPECT_EQ(DescribeOption(settings, core::kSettingQuality), "Auto");
}

// The render scale row steps from Auto through the scales; a hand edit between two steps moves to the next one.
TEST(OptionSettings, TheRenderScaleRowWalksFromAutoThroughItsScales)
{
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    Game game(files);
    core::Settings& settings = game.engine.GetSettings();
    EXPECT_EQ(DescribeOption(settings, core::kSettingRenderScale), "Auto");
    // Five steps up from Auto, one for each scale.
    for (const char* shown : {"50 %", "67 %", "75 %", "85 %", "100 %"})
    {
        ASSERT_TRUE(StepOption(settings, core::kSettingRenderScale, 1));
        EXPECT_EQ(DescribeOption(settings, core::kSettingRenderScale), shown);
    }
    // 60 lies between the scales 50 and 67, so a step up must give 67 and a step down 50.
    settings.SetInt(core::kSettingRenderScale, 60);
    StepOption(settings, core::kSettingRenderScale, 1);
    EXPECT_EQ(settings.GetInt(core::kSettingRenderScale), 67);
    // The step up has moved the value to 67, so 60 is set again before the way down is tried.
    settings.SetInt(core::kSettingRenderScale, 60);
    StepOption(settings, core::kSettingRenderScale, -1);
    EXPECT_EQ(settings.GetInt(core::kSettingRenderScale), 50);
    // Below the smallest scale comes Auto, so 50 is not the lower end of this row.
    StepOption(settings, core::kSettingRenderScale, -1);
    EXPECT_EQ(DescribeOption(settings, core::kSettingRenderScale), "Auto");
}

TEST(OptionSettings, CancelPutsBackWhatTheVisitChangedAndWhatItDrives)
{
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    Game game(files);
    game.Start();
    game.Load("MainMenu3");
    game.Seconds(0.5f);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    core::Input& input = game.engine.GetInput();
    // The stick is held at one deflection throughout, so a change in the action's value comes from
    // the settings and not from the input.
    input.SetVirtualAxis(core::kActionOrbitHorizontal, 0.5f);
    game.Frames(1);
    // The value before the visit, which both later readings are measured against.
    const float orbit = input.GetActions().GetRaw(*input.GetActions().Find(core::kActionOrbitHorizontal));

    game.Press("OptionsMenu.Open");
    // One step takes the volume from 1.0 to 0.9.
    game.Press("OptionsMenu.Decrease", "audio.master_volume");
    game.Press("OptionsMenu.ShowPage", "2");
    game.Press("OptionsMenu.ShowPage", "3");
    game.Press("OptionsMenu.ShowPage", "4");
    game.Press("OptionsMenu.ShowPage", "5");
    game.Press("OptionsMenu.ShowPage", "6");
    // These rows are pressed after page 6 is shown, while the volume was changed before any page
    // switch: Cancel has to undo changes made on both sides of the switches.
    game.Press("OptionsMenu.Increase", "camera.sensitivity");
    game.Press("OptionsMenu.Increase", "camera.invert_x");
    // The action's value is read again after a frame, so that the new settings have been applied
    // to it.
    game.Frames(1);
    EXPECT_FLOAT_EQ(mixer.GetMasterVolume(), 0.9f);
    const float changed = input.GetActions().GetRaw(*input.GetActions().Find(core::kActionOrbitHorizontal));
    // The increase in sensitivity gives the factor 1.25 and the inversion the sign: an orbit of
    // 0.4 would become -0.5.
    EXPECT_FLOAT_EQ(changed, -orbit * 1.25f) << "faster and the other way at once";

    game.Press("OptionsMenu.Cancel");
    game.Frames(1);
    EXPECT_FLOAT_EQ(mixer.GetMasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(input.GetActions().GetRaw(*input.GetActions().Find(core::kActionOrbitHorizontal)), orbit);
    EXPECT_EQ(game.engine.GetSettings().Serialize(), "") << "a save would write no change";
}

} // namespace
} // namespace sf::frontend::test

namespace sf::frontend::test
{
namespace
{

// Each pass has its own folder, files and Game, so a caption or a saved setting from the first
// cannot reach the second.
TEST(OptionSettings, CaptionsSayTheCountdownWarningOnlyWhenTurnedOn)
{
    for (const bool captions : {false, true})
    {
        SCOPED_TRACE(captions ? "captions on" : "captions off");
        sf::test::TempFolder folder;
        PlayerFiles files(folder.Path());
        Game game(files);
        game.engine.GetSettings().SetBool(core::kSettingCaptions, captions);
        game.Load("The City 1");
        game.Frames(2);
        game.Press("GameDialogs_KR41.PlayGame");
        game.Frames(1);
        game.Press("startmission_KR41.StartMission");
        game.Frames(2);
        // Half a second above the mark: one second of play takes the clock from 10.5 to 9.5 and so
        // past ten.
        game.Script<level::TimeController>().timeToCompleteLevel = 10.5f;
        game.Seconds(1.0f);
        // The line is looked for in the persistent scene, not in the level, and may not be there
        // at all.
        const auto* line = game.engine.GetPersistentScene().FindObjectOfType<platform::CaptionLine>();
        // A missing line and an empty one count the same: nothing is shown.
        EXPECT_EQ(line != nullptr ? std::string(line->GetShown()) : std::string(),
                  captions ? "[Ten seconds left]" : "");
        game.Seconds(platform::CaptionLine::kSeconds);
        EXPECT_TRUE(line == nullptr || line->GetShown().empty()) << "a caption goes after its time";
    }
}

} // namespace
} // namespace sf::frontend::test

namespace sf::frontend::test
{
namespace
{

// The pointer's own moves are not a remap; a flick or the wheel is, for an axis.
TEST(OptionsRemap, AnAxisTakesTheWheelOrAFlickOfTheMouse)
{
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    Game game(files);
    game.Load("MainMenu3");
    game.Seconds(0.5f);
    game.Press("OptionsMenu.Open");
    for (const char* page : {"2", "3", "4"})
    {
        game.Press("OptionsMenu.ShowPage", page);
    }
    core::Input& input = game.engine.GetInput();
    // Starts a rebind of `action`, sends a small drift and then the real move, and returns the
    // binding's name afterwards. The frames between keep the two moves apart, so they are not
    // added up into one. After a refusal the name is that of the binding still in force.
    const auto remap = [&](const char* action, auto&& move)
    {
        game.Press("OptionsMenu.RebindKeyboard", action);
        game.Frames(1);
        input.AddMouseMotion({20.0f, 5.0f}); // on its way somewhere
        game.Frames(1);
        move();
        game.Frames(1);
        return game.engine.GetBindings().GetDisplayName(action, core::InputDevice::KeyboardMouse);
    };
    // The move is almost all vertical, -90 against 3, so the Y axis is taken in spite of the
    // earlier drift of 20 along X.
    EXPECT_EQ(remap(core::kActionOrbitVertical.data(), [&] { input.AddMouseMotion({3.0f, -90.0f}); }), "Mouse Y");
    // The wheel is taken, and refused: it switches weapons.
    EXPECT_EQ(remap(core::kActionOrbitHorizontal.data(), [&] { input.AddScroll(1.0f); }), "Mouse X");
    // The refusal must also be told to the player, with the action that already holds the wheel.
    const std::string status =
        game.Object("Canvas/Options/OptionsPanel/Card/Status").GetComponent<ui::Text>()->GetText();
    EXPECT_NE(status.find("Wheel already does \"Switch weapon\""), std::string::npos) << status;
}

} // namespace
} // namespace sf::frontend::test
