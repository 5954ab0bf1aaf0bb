// "The City 1" driven headless through an engine, as a player would: buttons clicked through the event system,
// keys through the input queue, a fixed frame time of 1/64 s so that game-time sums are exact.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/music_intensity.h"
#include "engine/core/assert.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/preference_store.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "level/city_game.h"
#include "level/game_dialogs_kr41.h"
#include "level/time_controller.h"
#include "platform/recording_advert_service.h"
#include "scenes/music_clips.h"
#include "scenes/scene_list.h"
#include "scenes/the_city_1.h"
#include "state/developer_options.h"
#include "state/global_scripts.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::level
{
namespace
{

// [SECTION] Countdown

struct DisplayCase
{
    // Zero-based index handed to Play: the badge test below shows index 0 as LEVEL 1 of category
    // 1.
    int level;
    const char* atStart;
    // Times are minutes and seconds as the countdown prints them. This one is the start minus 60 s
    // exactly, and the next field is one second lower although a single frame separates the two
    // readings.
    const char* afterAMinute;
    const char* secondAfter;
};

// Adds the row to the shared fixture, so each DisplayCase runs and reports as a test of its own.
class TheCity1Display : public TheCity1, public testing::WithParamInterface<DisplayCase>
{
};

// Pins the rounding of the display. The first frame still shows the full limit, 60 * 64 frames
// later the count stands on a whole second (07:40 to 06:40), and one more frame takes 1/64 s off
// and already prints 06:39. The display therefore rounds down; rounding up would hold 06:40 for
// almost another second.
TEST_P(TheCity1Display, StartsAtTheLevelsLimitAndCountsDown)
{
    const DisplayCase& row = GetParam();
    Game game;
    game.Play(row.level);
    game.Frames(1);
    EXPECT_EQ(game.Display(), row.atStart);
    game.Frames(60 * kFramesPerSecond);
    EXPECT_EQ(game.Display(), row.afterAMinute);
    game.Frames(1);
    EXPECT_EQ(game.Display(), row.secondAfter);
}

// The limits in seconds are 460, 460, 380, 520 and 660 for levels 0 to 4. Levels 9, 14 and 19
// share the 660 of level 4, and other tests here find 7 equal to 2 and 13 equal to 3, which fits a
// table that repeats every five levels.
INSTANTIATE_TEST_SUITE_P(
    Levels, TheCity1Display,
    testing::Values(DisplayCase{0, "07:40", "06:40", "06:39"}, DisplayCase{1, "07:40", "06:40", "06:39"},
                    DisplayCase{2, "06:20", "05:20", "05:19"}, DisplayCase{3, "08:40", "07:40", "07:39"},
                    DisplayCase{4, "11:00", "10:00", "09:59"}, DisplayCase{9, "11:00", "10:00", "09:59"},
                    DisplayCase{14, "11:00", "10:00", "09:59"}, DisplayCase{19, "11:00", "10:00", "09:59"}));

TEST_F(TheCity1, RunsOnTheAppsEngineModules)
{
    Game game;
    const std::span<const modules::Module> app = modules::ModuleOrder();
    // The span is copied into a vector because a span has no comparison of its own. Vector
    // equality also checks the order, so the same modules installed in another order fail here.
    EXPECT_EQ(modules::InstalledModules(game.engine), std::vector<modules::Module>(app.begin(), app.end()));
}

TEST_F(TheCity1, LevelBadgeNamesTheLevelThatIsPlayed)
{
    // Index 13 shows the arithmetic: 13 / 5 = 2 gives category 3 and the remainder 3 gives level
    // 4. Index -1 is played as 0 and 25 as 19, the two ends of the range.
    struct Row
    {
        int level;
        const char* badge;
        const char* countdown;
    };
    // An index outside the twenty plays the nearest level; the badge says which.
    for (const Row& row : {Row{0, "CATEGORY 1  -  LEVEL 1", "07:40"}, Row{13, "CATEGORY 3  -  LEVEL 4", "08:40"},
                           Row{-1, "CATEGORY 1  -  LEVEL 1", "07:40"}, Row{25, "CATEGORY 4  -  LEVEL 5", "11:00"}})
    {
        SCOPED_TRACE(row.level);
        // The level index and the pause flags are statics that outlive a Game, so each row starts
        // by resetting them before it builds its own.
        ResetStatics();
        Game game;
        game.Play(row.level);
        game.Frames(1);
        EXPECT_EQ(game.engine.GetActiveScene()
                      .FindByPath("Canvas/LevelBadge/LevelNumber")
                      ->GetComponent<ui::Text>()
                      ->GetText(),
                  row.badge);
        EXPECT_EQ(game.Display(), row.countdown);
    }
}

TEST_F(TheCity1, PauseButtonFreezesTheCountdownAndResumeGoesOn)
{
    Game game;
    game.Play(0);
    game.StartMission();
    // Run to 5:03 remaining: 460 - 303 = 157 s.
    game.Frames(157 * kFramesPerSecond - 2);
    // Since the display rounds down, anything from 303 s up to just under 304 s reads 05:03.
    EXPECT_EQ(game.Display(), "05:03");
    game.Press("TimeController.Pasue");
    // Both values are taken right after the click and compared for equality after the wait. A
    // tolerance would hide a count that still loses a frame or two while paused.
    const float remaining = game.Timer().timeToCompleteLevel;
    const std::string recorded = game.Dialogs().finalTime->GetText();

    // Seconds goes on running frames while the time scale is 0, so the game is updated for 30 s
    // here but no game time passes.
    game.Seconds(30.0f);
    EXPECT_EQ(game.Display(), "05:03");
    EXPECT_EQ(game.Timer().timeToCompleteLevel, remaining);
    EXPECT_EQ(game.Dialogs().finalTime->GetText(), recorded);
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
    EXPECT_TRUE(TimeController::isGamePaused);
    EXPECT_TRUE(game.Shown(game.Dialogs().paused));
    EXPECT_FALSE(game.Shown(game.Dialogs().btn_Paused));
    EXPECT_FALSE(game.Shown(game.Dialogs().timebg));

    game.Press("Btn_Resume");
    EXPECT_FALSE(game.Shown(game.Dialogs().paused));
    EXPECT_TRUE(game.Shown(game.Dialogs().btn_Paused));
    EXPECT_TRUE(game.Shown(game.Dialogs().timebg));
    // Resume has to leave this flag clear, because the back key pauses only while it is clear; the
    // back key test below relies on the same step.
    EXPECT_FALSE(Mission::again);
    game.Seconds(2.0f);
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);
    // Two seconds were run but 1.9 s are asked for, which leaves about six frames for the resume
    // itself to take effect.
    EXPECT_LT(game.Timer().timeToCompleteLevel, remaining - 1.9f);
}

TEST_F(TheCity1, TimesUpOpensOnceWhenTheTimeFallsBelowZero)
{
    Game game;
    game.Play(2);
    game.StartMission();
    game.Frames(1);
    // Multiples of 1/64 are exact in a binary float, so 2/64 minus two frames is exactly 0 and the
    // checks can use equality. With a frame time such as 1/60 the count could land on either side
    // of zero.
    game.Timer().timeToCompleteLevel = 2.0f * kFrame;
    game.Frames(2);
    // Exactly zero is not yet over.
    EXPECT_EQ(game.Timer().timeToCompleteLevel, 0.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().timesup));
    EXPECT_FALSE(TimeController::isTimeOver);

    // The third frame takes the count from 0 to -1/64, and that is the first value that counts as
    // over.
    game.Frames(1);
    EXPECT_TRUE(game.Shown(game.Dialogs().timesup));
    EXPECT_TRUE(TimeController::isTimeOver);
    EXPECT_EQ(game.Timer().timeToCompleteLevel, -kFrame);
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().btn_Paused));
    // Time's up opens without an interstitial, unlike Dia_Success and Dia_Failed, which ask for
    // one on each call.
    EXPECT_EQ(game.adverts->Count("interstitial"), 0);

    // Even with the game running again the panel does not come back once closed, and the count stops below zero.
    game.Dialogs().timesup->SetActive(false);
    game.engine.SetTimeScale(1.0f);
    game.Seconds(3.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().timesup));
    EXPECT_EQ(game.Timer().timeToCompleteLevel, -kFrame);
    // The count is still -1/64 here, yet the display holds at zero and shows no negative time.
    EXPECT_EQ(game.Display(), "00:00");
}

TEST_F(TheCity1, TheWholeLevelRunsOutToTimesUp)
{
    Game game;
    game.Play(2);
    game.StartMission();
    // Level 2 has 380 s. One second before the end the panel must be closed and one second after
    // it open, which covers the real limit without a value written into the timer.
    game.Seconds(379.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().timesup));
    game.Seconds(2.0f);
    EXPECT_TRUE(game.Shown(game.Dialogs().timesup));
    // The bound of one and a half frames lets the count overshoot zero by a single frame, so it
    // must have stopped right there although the test ran on for about a second.
    EXPECT_GT(game.Timer().timeToCompleteLevel, -kFrame * 1.5f);
}

// [SECTION] Results and progress

TEST_F(TheCity1, SuccessAndFailureAreOneShotButEveryCallShowsAnAdvert)
{
    Game game;
    game.Play(0);
    game.Frames(2);
    // The first result wins: the failure and the second success change neither the panel nor the
    // saved progress, but each of the three calls still asks for an interstitial.
    game.Dialogs().Dia_Success();
    game.Dialogs().Dia_Failed();
    game.Dialogs().Dia_Success();
    EXPECT_TRUE(game.Shown(game.Dialogs().success));
    EXPECT_FALSE(game.Shown(game.Dialogs().failed));
    EXPECT_EQ(game.adverts->Count("interstitial"), 3);
    // The stored number is the index of the level won plus 2: level 0 gives 2 here, and the
    // persistence test gets 6 for level 4.
    EXPECT_EQ(game.engine.GetPrefs().GetInt("Tank1"), 2);
    EXPECT_TRUE(TimeController::isGamePaused);
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
}

TEST_F(TheCity1, AResultInALaterFrameThanTimesUpKeepsTheTimesUpPanel)
{
    for (const char* result : {"Dia_Success", "Dia_Failed"})
    {
        SCOPED_TRACE(result);
        ResetStatics();
        Game game;
        game.Play(0);
        game.Frames(2);
        game.Dialogs().Dia_TimesUp();
        // This frame separates the two events. A success that falls in the same frame as time's up
        // wins instead, as the next test shows, so without it the case would be a different one.
        game.Frames(1);
        // The result is called by its name, which lets one loop cover both. The assert catches a
        // name that no longer matches an operation; otherwise the checks below would pass because
        // nothing had happened.
        ASSERT_TRUE(core::Engine::CallOperation(game.Dialogs(), result, {}));
        EXPECT_TRUE(game.Shown(game.Dialogs().timesup));
        EXPECT_FALSE(game.Shown(game.Dialogs().success));
        EXPECT_FALSE(game.Shown(game.Dialogs().failed));
        // A missing key shows that the late success recorded no progress at all, not merely that
        // its panel stayed closed.
        EXPECT_FALSE(game.engine.GetPrefs().HasKey("Tank1"));
    }
}

TEST_F(TheCity1, ASuccessCheckedInTheFrameTheClockRunsOutWins)
{
    // Tracks render in the background and a clip handle is empty until its track has arrived, so
    // the wait comes before the game is built and the clip is looked up.
    scenes::WaitForMusic(scenes::kSoundtrack);
    Game game;
    game.Play(0);
    game.StartMission();
    game.Frames(1);
    // The clock goes below zero in the third frame from here; the hit check made in time falls due in that frame.
    game.Timer().timeToCompleteLevel = 2.0f * kFrame;
    // The call falls due after 3/64 s, in the very frame in which the clock goes 2/64, 1/64, 0,
    // -1/64. Two frames later neither has happened, and in the third both do.
    game.Dialogs().Invoke("Dia_Success", 3.0f * kFrame);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    const audio::ClipHandle complete = mixer.FindClip("music/success");
    ASSERT_TRUE(complete);
    game.Frames(2);
    ASSERT_FALSE(TimeController::isTimeOver);
    game.Frames(1);
    EXPECT_TRUE(TimeController::isTimeOver);
    EXPECT_TRUE(game.Shown(game.Dialogs().success));
    EXPECT_FALSE(game.Shown(game.Dialogs().timesup));
    EXPECT_EQ(game.engine.GetPrefs().GetInt("Tank1"), 2);
    // One play shows that the success was handled once, although the clock ran out in the same
    // frame.
    EXPECT_EQ(mixer.GetClipInfo(complete)->playCount, 1u);
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
}

TEST_F(TheCity1, TimeRecordedShowsThePlayTimeOnTheResultPanel)
{
    Game game;
    game.Play(0);
    game.Seconds(12.0f);
    game.Dialogs().Dia_Success();
    // These five seconds pass behind the result panel. The recorded time must stay at 12 s and not
    // grow to 17.
    game.Seconds(5.0f);
    EXPECT_EQ(game.Dialogs().finalTime->GetText(), "Time recorded: 12 Sec");
    EXPECT_TRUE(game.Dialogs().finalTime->GetGameObject().IsActiveInHierarchy());
}

TEST_F(TheCity1, ResultSoundsAndMusicAreRealSounds)
{
    scenes::WaitForMusic(scenes::kSoundtrack);
    Game game;
    game.Play(0);
    game.Frames(1);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    for (audio::ClipHandle clip : {game.Dialogs().lvlComplete, game.Dialogs().lvlfail, game.Dialogs().buttonSound})
    {
        // The small minimum length rules out an empty or missing clip, which a check of the handle
        // alone could let through.
        EXPECT_GT(mixer.GetClipLength(clip), 0.02f);
    }
    // The music source sits on the main camera's object, so it is replaced along with the scene on
    // a reload.
    auto* music = game.Camera().GetComponent<audio::AudioSource>();
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_GT(mixer.GetClipLength(music->clip), 5.0f);
}

TEST_F(TheCity1, NextReloadsEightSecondsOfGameTimeLater)
{
    Game game;
    game.Play(3);
    game.Frames(2);
    game.Dialogs().Dia_Success();
    // A Ref turns false once its object is destroyed. It serves as the sign that the old scene is
    // gone, since Dialogs() would find the new scene's dialogs after the reload.
    core::Ref<GameDialogs_KR41> first = &game.Dialogs();
    game.Press("Btn_Next");
    // The index moves on at the click, not at the reload, so during the eight seconds of loading
    // it already names the next level.
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
    EXPECT_TRUE(game.Shown(game.Dialogs().LoadingPanel));
    // The success had stopped the game. The click has to start time again, because the reload
    // waits in game time and would otherwise not come.
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);

    // Game time stops while the time scale is 0, and the reload (and the loading bar) waits with it.
    game.Seconds(4.0f);
    game.engine.SetTimeScale(0.0f);
    game.Seconds(20.0f);
    EXPECT_TRUE(first);
    const core::GameObject* bar = game.engine.GetActiveScene().FindByPath("Canvas/LoadingPanel/Card/Progress");
    ASSERT_NE(bar, nullptr);
    // Four of the eight seconds have passed, so the bar stands at one half. Counting the 20
    // stopped seconds would have filled it.
    EXPECT_NEAR(bar->GetComponent<ui::Slider>()->GetValue(), 0.5f, 0.01f);
    game.engine.SetTimeScale(1.0f);
    // 4 s before the stop and 4 s after it: the last frame reaches 8 s.
    EXPECT_EQ(game.RunUntilReloaded(), 4 * kFramesPerSecond);
    EXPECT_FALSE(first);
    game.Frames(1);
    EXPECT_EQ(game.Display(), "11:00");
}

struct NextCase
{
    // Index of the level that is won, followed by the index the Next button must lead to.
    int won;
    int played;
    const char* display;
};

class TheCity1Next : public TheCity1, public testing::WithParamInterface<NextCase>
{
};

// RunUntilReloaded returns the number of frames it ran, here 8 * 64 = 512, so a reload that comes
// a frame early or late fails too.
TEST_P(TheCity1Next, PlaysTheFollowingLevelAndWrapsAfterTheLast)
{
    const NextCase& row = GetParam();
    Game game;
    game.Play(row.won);
    game.Frames(2);
    game.Dialogs().Dia_Success();
    game.Press("Btn_Next");
    EXPECT_EQ(game.RunUntilReloaded(), 8 * kFramesPerSecond);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, row.played);
    game.Frames(1);
    EXPECT_EQ(game.Display(), row.display);
}

// Index 18 leads to the last level, 19 wraps to 0, and 1 leads to 2, where the shorter 06:20 shows
// that the new level's limit was loaded.
INSTANTIATE_TEST_SUITE_P(Levels, TheCity1Next,
                         testing::Values(NextCase{18, 19, "11:00"}, NextCase{19, 0, "07:40"}, NextCase{1, 2, "06:20"}));

TEST_F(TheCity1, RestartKeepsTheLevelFromEveryPanel)
{
    Game game;
    game.Play(7);
    game.StartMission();
    game.Press("TimeController.Pasue");
    game.Press("Btn_Restart");
    EXPECT_EQ(game.RunUntilReloaded(), 8 * kFramesPerSecond);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
    game.Frames(1);
    EXPECT_EQ(game.Display(), "06:20");

    // The result comes straight after a reload, so this also shows that a new level accepts one
    // again.
    game.Dialogs().Dia_Failed();
    game.Press("Btn_Restart");
    EXPECT_EQ(game.RunUntilReloaded(), 8 * kFramesPerSecond);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);

    game.Frames(1);
    // Zero is not yet over, so the next frame takes the count below it and opens time's up the
    // normal way.
    game.Timer().timeToCompleteLevel = 0.0f;
    game.Frames(1);
    ASSERT_TRUE(game.Shown(game.Dialogs().timesup));
    game.Press("Btn_Restart");
    EXPECT_EQ(game.RunUntilReloaded(), 8 * kFramesPerSecond);
    game.Frames(1);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
    EXPECT_FALSE(game.Shown(game.Dialogs().timesup));
    // The flag is a static and is not cleared merely by destroying the scene; left set, it would
    // mark the restarted level as over from its first frame.
    EXPECT_FALSE(TimeController::isTimeOver);
    EXPECT_EQ(game.Display(), "06:20");
}

TEST_F(TheCity1, AResultArrivingBehindTheLoadingPanelDoesNotStopTheReload)
{
    Game game;
    game.Play(5);
    game.StartMission();
    game.Press("TimeController.Pasue");
    game.Press("Btn_Restart");
    core::Ref<GameDialogs_KR41> first = &game.Dialogs();
    game.Seconds(2.0f);
    // Both results arrive two seconds into the wait. Either would normally set the time scale to
    // 0, and the reload, which counts game time, would then hang behind the loading panel.
    game.Dialogs().Dia_Failed();
    game.Dialogs().Dia_Success();
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().failed));
    // Together with the two seconds above this makes 8.1 s, just past the eight the reload takes.
    game.Seconds(6.1f);
    EXPECT_FALSE(first);
    // Level 5 opens the second category, so its progress would go under this key; the success that
    // came too late must not have written it.
    EXPECT_FALSE(game.engine.GetPrefs().HasKey("Tank2"));
}

TEST_F(TheCity1, MainMenuButtonLoadsSceneNumberOne)
{
    Game game;
    game.Play(6);
    // Stand-ins for the front end's first two build numbers.
    game.engine.RegisterScene("First", [](core::SceneBuild&) {});
    game.engine.RegisterScene("Menu", [](core::SceneBuild&) {});
    // Build numbers count from zero, so number one is "Menu". With the city at number two, a
    // button that loaded the wrong number would end in a scene of another name.
    game.engine.SetBuildList({"First", "Menu", std::string(scenes::kTheCity1)});
    game.Frames(1);
    game.Dialogs().Dia_Failed();
    // Drops the adverts of the failure panel, so that the list compared below holds just what the
    // main menu button asks for.
    game.adverts->ClearCalls();
    game.Press("Btn_Main");
    // One frame is enough: this button switches scene at once and has no eight-second loading wait
    // as Next and Restart do.
    game.Frames(1);
    EXPECT_EQ(game.engine.GetActiveScene().GetName(), "Menu");
    // The failure had set the time scale to 0. It belongs to the engine and not to the scene, so
    // the menu would stand still if the button did not restore it.
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);
    EXPECT_EQ(game.adverts->GetCalls(), (std::vector<std::string>{"banner-hide", "interstitial"}));
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 6);
}

TEST_F(TheCity1, AdvertsAtTheFixedPoints)
{
    Game game;
    game.Play(0);
    game.Frames(1);
    game.Dialogs().Dia_Failed();
    game.Press("Btn_Restart");
    // The whole list is compared, so the order counts as well: a banner is hidden before each of
    // the two interstitials, one for the failure and one for the restart.
    EXPECT_EQ(game.adverts->GetCalls(),
              (std::vector<std::string>{"banner-hide", "interstitial", "banner-hide", "interstitial"}));
}

TEST_F(TheCity1, IsACityWithSkyAndSunSeenByTheMainCamera)
{
    Game game;
    game.Play(0);
    game.Frames(1);
    // Compares the camera the renderer picked with the one on the game's camera object, so a
    // second camera in the scene, such as the minimap's, must not take its place.
    EXPECT_EQ(game.render->GetMainCamera(), game.Camera().GetComponent<render::Camera>());
    ASSERT_NE(game.render->GetActiveSettings(), nullptr);
    EXPECT_NE(game.render->GetSkyMaterial(), nullptr);
    EXPECT_GE(game.render->GetLightCount(), 1u);
    EXPECT_GE(game.render->GetMeshRendererCount(), 4u);
    const core::GameObject* buildings = game.engine.Find("Buildings");
    ASSERT_NE(buildings, nullptr);
    EXPECT_GT(buildings->GetTransform().GetChildCount(), 50);
    ASSERT_NE(game.engine.FindWithTag("controls"), nullptr);
    EXPECT_EQ(game.engine.FindWithTag("MainCamera")->GetName(), "Main Camera");

    // A reload frees the old scene's materials, so restarting over and over does not fill the cache.
    const uint32_t materials = game.render->GetAssets().GetMaterialCount();
    // Restarting builds the same level again, so the number of materials must come out equal. A
    // larger one would mean that the old scene's were still held.
    game.Dialogs().Dia_Failed();
    game.Press("Btn_Restart");
    game.RunUntilReloaded();
    game.Frames(1);
    EXPECT_EQ(game.render->GetAssets().GetMaterialCount(), materials);
}

TEST_F(TheCity1, OfferPanelsResumeOrFailTheLevel)
{
    Game game;
    game.Play(0);
    game.StartMission();
    GameDialogs_KR41& dialogs = game.Dialogs();

    // Continue on the health offer: an advert, the panel closes and the controls come back; the game ran on.
    dialogs.ClearUI();
    dialogs.DiagetHealth->SetActive(true);
    game.Press("Showinteradd");
    EXPECT_FALSE(game.Shown(dialogs.DiagetHealth));
    EXPECT_TRUE(game.Shown(dialogs.btn_Paused));
    EXPECT_TRUE(game.Shown(dialogs.timebg));
    EXPECT_TRUE(game.Shown(dialogs.GameControls));
    EXPECT_EQ(game.adverts->Count("interstitial"), 1);

    // Declining nitro turns it off and resumes.
    dialogs.ClearUI();
    dialogs.GetMoreNitros->SetActive(true);
    game.Press("Nitrocross");
    EXPECT_FALSE(game.Shown(dialogs.GetMoreNitros));
    // The flag is static, so it outlasts the panel and the scene until something sets it again.
    EXPECT_FALSE(GameDialogs_KR41::NitroControler);
    EXPECT_TRUE(game.Shown(dialogs.btn_Paused));

    // Giving up on the health offer fails the level.
    dialogs.ClearUI();
    dialogs.DiagetHealth->SetActive(true);
    game.Press("cross");
    EXPECT_FALSE(game.Shown(dialogs.DiagetHealth));
    EXPECT_TRUE(game.Shown(dialogs.failed));
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
}

TEST_F(TheCity1, GameOverShowsItsPanelButLetsTheGameRun)
{
    Game game;
    game.Play(0);
    game.Frames(1);
    game.Dialogs().Dia_GameOver();
    EXPECT_TRUE(game.Shown(game.Dialogs().gameover));
    EXPECT_TRUE(TimeController::isGamePaused);
    EXPECT_TRUE(Mission::again);
    // Unlike a failure, game over leaves the time scale at 1. Two seconds of game time really pass
    // below, so the countdown must be held by something other than stopped time.
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);
    EXPECT_EQ(game.adverts->Count("interstitial"), 1);
    // The countdown stands still all the same.
    const float remaining = game.Timer().timeToCompleteLevel;
    game.Seconds(2.0f);
    EXPECT_EQ(game.Timer().timeToCompleteLevel, remaining);
}

TEST_F(TheCity1, TimedStepsCountGameTime)
{
    Game game;
    game.Play(0);
    game.Frames(1);
    // The timer's Delay opens the time's-up panel after its seconds of game time, not counting a pause.
    game.Timer().Delay(3.0f);
    game.Seconds(1.0f);
    game.engine.SetTimeScale(0.0f);
    game.Seconds(5.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().timesup));
    game.engine.SetTimeScale(1.0f);
    game.Seconds(2.1f);
    EXPECT_TRUE(game.Shown(game.Dialogs().timesup));

    // TimeNormilization sets the game going and brings the controls back after its delay; time's up ends it.
    game.Dialogs().TimeNormilization(2.0f);
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);
    game.Seconds(2.1f);
    EXPECT_TRUE(game.Shown(game.Dialogs().btn_Paused));
    game.Dialogs().ClearUI();
    game.Dialogs().TimeNormilization(2.0f);
    game.Dialogs().Dia_TimesUp();
    // Time's up stopped the game, and a waiting step could not fall due in stopped time. Running
    // it again for three seconds shows that the step was cancelled and not merely held up.
    game.engine.SetTimeScale(1.0f);
    game.Seconds(3.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().btn_Paused));
}

// [SECTION] Back key

TEST_F(TheCity1, BackKeyPausesOnlyWhenNoPanelIsUp)
{
    Game game;
    game.Play(0);
    game.StartMission();
    // `again` is still set from the program start: the back key only clicks.
    game.Tap(core::Key::Escape);
    EXPECT_FALSE(game.Shown(game.Dialogs().paused));
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);

    // A pause with the button and a resume clear it; from then on the back key pauses.
    game.Press("TimeController.Pasue");
    game.Press("Btn_Resume");
    game.Tap(core::Key::Escape);
    EXPECT_TRUE(game.Shown(game.Dialogs().paused));
    EXPECT_TRUE(TimeController::isGamePaused);
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
    EXPECT_FALSE(game.Shown(game.Dialogs().GameControls));
    // Closes the pause panel first, so the next check starts from a running game and the failure
    // is the one panel open.
    game.Press("Btn_Resume");

    // Over a result panel the back key only clicks.
    game.Dialogs().Dia_Failed();
    game.Tap(core::Key::Escape);
    EXPECT_FALSE(game.Shown(game.Dialogs().paused));
    EXPECT_TRUE(game.Shown(game.Dialogs().failed));

    // The restart sets `again`, and the restarted level's opening clears it a frame in: the back key pauses a
    // fresh level.
    game.Press("Btn_Restart");
    game.RunUntilReloaded();
    // The flag survives the reload as a static, and the level's opening clears it within the next
    // two frames. A back key pressed in between would only click.
    EXPECT_TRUE(Mission::again);
    game.Frames(2);
    EXPECT_FALSE(Mission::again);
    game.StartMission();
    game.Tap(core::Key::Escape);
    EXPECT_TRUE(game.Shown(game.Dialogs().paused));
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
}

TEST_F(TheCity1, GamepadBackPausesLikeEscape)
{
    Game game;
    game.Play(0);
    game.StartMission();
    // Clears the flag by hand in place of the pause and resume that the test above needs before
    // the back key works.
    Mission::again = false;
    game.engine.GetInput().QueuePadButton(core::PadButton::Back, true);
    // Queued input is taken up by the next frame, so nothing can be checked before one has run.
    game.Frames(1);
    EXPECT_TRUE(game.Shown(game.Dialogs().paused));
}

TEST_F(TheCity1, EveryPanelWorksWithKeysAlone)
{
    Game game;
    game.Play(0);
    game.Frames(1);
    // Enter presses the focused main button of each panel as it opens.
    game.Tap(core::Key::Return);
    EXPECT_TRUE(game.Shown(game.Dialogs().DialogMission));
    game.Tap(core::Key::Return);
    EXPECT_FALSE(game.Shown(game.Dialogs().DialogMission));
    EXPECT_TRUE(game.Shown(game.Dialogs().btn_Paused));

    // P is the pause button, and Resume while paused; on the pad, Back pauses (Start opens the controls help).
    game.Tap(core::Key::P);
    EXPECT_TRUE(game.Shown(game.Dialogs().paused));
    game.Tap(core::Key::P);
    EXPECT_FALSE(game.Shown(game.Dialogs().paused));
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);
    game.engine.GetInput().QueuePadButton(core::PadButton::Back, true);
    game.Frames(1);
    EXPECT_TRUE(game.Shown(game.Dialogs().paused));
    // The button is let go before Enter is tapped, so that a held Back does not mix with the key
    // that follows.
    game.engine.GetInput().QueuePadButton(core::PadButton::Back, false);
    game.Frames(1);
    game.Tap(core::Key::Return);
    EXPECT_FALSE(game.Shown(game.Dialogs().paused));

    game.Dialogs().Dia_Failed();
    // P acts on the pause button, which is hidden behind the result, so no pause panel may open
    // over it.
    game.Tap(core::Key::P);
    EXPECT_FALSE(game.Shown(game.Dialogs().paused));
    game.Tap(core::Key::Return);
    EXPECT_TRUE(game.Shown(game.Dialogs().LoadingPanel));
}

TEST_F(TheCity1, PressingNextTwiceSkipsNoLevel)
{
    Game game;
    game.Play(2);
    game.Frames(2);
    game.Dialogs().Dia_Success();
    game.Frames(1);
    game.Tap(core::Key::Return);
    game.Tap(core::Key::Return);
    // Two key presses go through the focused button and the third call bypasses it. The index
    // still rises by one, so the guard must lie in Btn_Next itself and not only in the button.
    game.Dialogs().Btn_Next();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
    game.RunUntilReloaded();
    // Ten seconds is longer than the eight of a loading wait, so a second reload left over from
    // the extra presses would show up in this time.
    game.Seconds(10.0f);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
    EXPECT_FALSE(game.Shown(game.Dialogs().LoadingPanel));
}

// [SECTION] Developer keys

TEST_F(TheCity1, DeveloperKeysOpenEveryPanelOnlyWithTheDeveloperOption)
{
    struct Row
    {
        core::Key key;
        // A pointer to a member names the panel without needing a dialogs object, so one table
        // serves the new Game that each row builds.
        core::Ref<core::GameObject> GameDialogs_KR41::*panel;
    };
    const Row rows[] = {
        {core::Key::F5, &GameDialogs_KR41::success},       {core::Key::F6, &GameDialogs_KR41::failed},
        {core::Key::F7, &GameDialogs_KR41::gameover},      {core::Key::F8, &GameDialogs_KR41::DiagetHealth},
        {core::Key::F9, &GameDialogs_KR41::GetMoreNitros},
    };
    for (bool developer : {false, true})
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << "developer " << developer << " key " << core::KeyName(row.key));
            ResetStatics();
            // Set after the statics are reset, so the reset cannot undo it, and before the game is
            // built.
            state::DeveloperOptions::enabled = developer;
            Game game;
            game.Play(0);
            game.Frames(1);
            game.Tap(row.key);
            // The expected value is the option itself: the same key must open the panel with it
            // and do nothing without it.
            EXPECT_EQ(game.Shown(game.Dialogs().*row.panel), developer);
        }
    }
    ResetStatics();
    state::DeveloperOptions::enabled = true;
    Game game;
    game.Play(0);
    game.Frames(1);
    game.Tap(core::Key::F10);
    // F10 cuts the countdown to ten seconds. The window down to 9.9 s allows for the few frames
    // that the key press itself takes.
    EXPECT_LE(game.Timer().timeToCompleteLevel, 10.0f);
    EXPECT_GT(game.Timer().timeToCompleteLevel, 9.9f);
}

// [SECTION] Persistence

TEST_F(TheCity1, ProgressOfAWinSurvivesARestartOfTheProgram)
{
    test::TempFolder folder;
    // Answers that no variable is set, whatever its name, so the paths depend on the temporary
    // folder alone and not on the machine running the test.
    const auto noEnvironment = [](std::string_view) { return std::optional<std::string>(); };
    Result<core::DataPaths> paths = core::DataPaths::Resolve(folder.Path(), noEnvironment);
    ASSERT_TRUE(paths);
    core::PosixFileSystem fs;
    paths.Value().Prepare(fs);
    {
        // The inner block ends the first game, engine and all, before the second one opens. What
        // the second reads can therefore have come only from the disk.
        Game game;
        game.Open(paths.Value());
        game.engine.GetPrefs().SetInt("Tank1", 4);
        game.engine.GetPrefs().SetInt("LevelOpen", 1);
        game.Play(4);
        game.Frames(2);
        game.Dialogs().Dia_Success();
        // No explicit save: the store is written at the end of the frame that changed it.
        game.Frames(1);
    }
    Game again;
    again.Open(paths.Value());
    // Winning level 4 stores 4 + 2 = 6 in place of the 4 set above, and as the last level of its
    // category it also raises LevelOpen from 1 to 2.
    EXPECT_EQ(again.engine.GetPrefs().GetInt("Tank1"), 6);
    EXPECT_EQ(again.engine.GetPrefs().GetInt("LevelOpen"), 2);
}

// [SECTION] Sounds

// True while a voice of the clip cached under `name` plays on `bus`.
TEST_F(TheCity1, MusicStillRenderingWhenTheCityIsBuiltStartsWithItsLayerOnceBothArrive)
{
    // The level is built and runs while its tracks render.
    scenes::ForgetRenderedMusic();
    // Built after the rendered tracks are dropped, so the source and the layer begin with empty
    // handles, and the level must run without them.
    Game game;
    game.Play(0);
    auto* music = game.Camera().GetComponent<audio::AudioSource>();
    auto* intensity = game.Camera().GetComponent<audio::MusicIntensity>();
    EXPECT_FALSE(music->clip);
    EXPECT_FALSE(intensity->layer);
    game.Frames(2);

    // Waits for these two tracks alone; the frame after it is the one in which the level picks
    // them up.
    scenes::WaitForMusic(std::array{scenes::Track::CityBase1, scenes::Track::CityLayer1});
    game.Frames(1);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    EXPECT_TRUE(Plays(mixer, "music/city-1", audio::Bus::Music));
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(intensity->layer, mixer.FindClip("music/city-1-layer"));
    // A count of one shows that the base track was not started a second time when its layer
    // arrived.
    EXPECT_EQ(mixer.GetClipInfo(music->clip)->playCount, 1u);
}

TEST_F(TheCity1, EachEventOfTheLevelPlaysItsSoundOnItsBus)
{
    scenes::WaitForMusic(scenes::kSoundtrack);
    struct Row
    {
        const char* event;
        int level;
        // Brings the event about once the level is running. The music rows need no action, as
        // their tracks play from the start.
        std::function<void(Game&)> act;
        const char* clip;
        audio::Bus bus;
    };
    const auto nothing = [](Game&) {};
    // The countdown put at `seconds` left and run on for `run` seconds.
    const auto secondsLeft = [](float seconds, float run)
    {
        // The inner function is stored in the table and called long after secondsLeft has
        // returned, so it holds copies of both numbers.
        return [seconds, run](Game& game)
        {
            game.Timer().timeToCompleteLevel = seconds;
            game.Seconds(run);
        };
    };
    // The start values are chosen to cross a threshold within the run: 10.5 s passes ten, 0.5 s
    // passes zero, and 9.05 s passes nine. The tick runs for just 0.1 s because the check needs a
    // voice that is still playing, and the tick is short.
    const std::vector<Row> rows{
        {"category 1 music", 0, nothing, "music/city-1", audio::Bus::Music},
        {"category 1 intensity layer", 3, nothing, "music/city-1-layer", audio::Bus::Music},
        {"category 2 music", 7, nothing, "music/city-2", audio::Bus::Music},
        {"category 3 music", 12, nothing, "music/city-3", audio::Bus::Music},
        {"category 4 music", 19, nothing, "music/city-4", audio::Bus::Music},
        {"pause click", 0, [](Game& game) { game.Press("TimeController.Pasue"); }, "level/click",
         audio::Bus::Interface},
        {"success sting", 0, [](Game& game) { game.Dialogs().Dia_Success(); }, "music/success", audio::Bus::Music},
        {"failure sting", 0, [](Game& game) { game.Dialogs().Dia_Failed(); }, "music/failure", audio::Bus::Music},
        {"time's up", 0, secondsLeft(0.5f, 1.0f), "music/failure", audio::Bus::Music},
        {"ten seconds left", 0, secondsLeft(10.5f, 1.0f), "music/time-warning", audio::Bus::Music},
        {"countdown tick", 0, secondsLeft(9.05f, 0.1f), "level/countdown-tick", audio::Bus::Interface},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.event);
        ResetStatics();
        Game game;
        game.Play(row.level);
        game.StartMission();
        game.Frames(2);
        row.act(game);
        // Gives the mixer a frame to start the voice after a direct call such as Dia_Success.
        game.Frames(1);
        EXPECT_TRUE(Plays(game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer(), row.clip, row.bus));
    }
}

TEST_F(TheCity1, TheLastTenSecondsTickOnceEachAndPanelsDuckTheMusicUntilResumed)
{
    scenes::WaitForMusic(scenes::kSoundtrack);
    Game game;
    game.Play(0);
    game.StartMission();
    game.Frames(2);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    // From 12 s the count runs down to 0.5 s and passes 10, 9 and so on to 1, which makes ten
    // ticks. It stops short of zero, so time's up adds no sound.
    game.Timer().timeToCompleteLevel = 12.0f;
    game.Seconds(11.5f);
    EXPECT_EQ(mixer.GetClipInfo(mixer.FindClip("level/countdown-tick"))->playCount, 10u);
    EXPECT_EQ(mixer.GetClipInfo(mixer.FindClip("music/time-warning"))->playCount, 1u);

    // A second game has an engine and mixer of its own, so its music level starts out untouched by
    // the countdown above.
    Game paused;
    paused.Play(0);
    paused.StartMission();
    paused.Frames(2);
    audio::Mixer& music = paused.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    EXPECT_FLOAT_EQ(music.GetMusicDuck(), 1.0f);
    paused.Press("TimeController.Pasue");
    // The time scale is 0 during this second, so the music must be turned down in real time; a
    // fade in game time would not move.
    paused.Seconds(1.0f);
    EXPECT_LT(music.GetMusicDuck(), 0.5f);
    paused.Press("Btn_Resume");
    // The level comes back gradually, which is why the check allows three seconds and asks for
    // nearly 1 instead of exactly 1.
    paused.Seconds(3.0f);
    EXPECT_GT(music.GetMusicDuck(), 0.99f);
}

} // namespace
} // namespace sf::level
