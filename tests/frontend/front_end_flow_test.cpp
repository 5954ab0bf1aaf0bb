// The front end driven headless as a player drives it: the first and later starts, the forward and back routes
// between the screens, locked entries, the showroom's choice and background load, the level screens' loading
// display, and progress that opens levels and survives a restart.

#include "frontend_game.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/input.h"
#include "engine/core/settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/level_selection_kr41.h"
#include "frontend/main_menu_kr41.h"
#include "frontend/rate_more_apps.h"
#include "frontend/splash_screen.h"
#include "level/game_dialogs_kr41.h"
#include "scenes/frontend_kit.h"
#include "scenes/music_arrival.h"
#include "scenes/music_clips.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sf::frontend::test
{
namespace
{

// Base of the tests below. Each one gets its own folder of player files, and a test that builds
// several Games on them acts out a restart of the app. Static game state outlives a Game, so it is
// reset on both sides of a test to keep one from leaking into the next.
class FrontEnd : public testing::Test
{
  protected:
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }

    // Must stay above `files`, which takes its path: members are built in declaration order.
    sf::test::TempFolder folder;
    PlayerFiles files{folder.Path()};
};

/// Runs a first start up to the accepted consent, so the next Game is a later start.
void GiveConsent(PlayerFiles& files)
{
    // The Game ends with this function, so what the next one knows about consent comes from the
    // player files alone.
    Game game(files);
    game.Start();
    game.Frames(2);
    game.PressAndStep("SplashScreen.SetUserConsent");
}

TEST_F(FrontEnd, RunsOnTheAppsEngineModules)
{
    Game game(files);
    // The comparison includes the order, so a module added to the app but not to the test's Game
    // fails here instead of in some later test.
    const std::span<const modules::Module> app = modules::ModuleOrder();
    EXPECT_EQ(modules::InstalledModules(game.engine), std::vector<modules::Module>(app.begin(), app.end()));
}

// [SECTION] Splash and consent

TEST_F(FrontEnd, FirstStartWaitsForConsentThenLoadsTheMenuAtOnce)
{
    Game game(files);
    game.Start();
    EXPECT_EQ(game.engine.GetActiveScene().GetBuildIndex(), 0);
    game.Frames(1);
    EXPECT_TRUE(game.Shown("Canvas/PrivacyPanel"));
    EXPECT_TRUE(game.adverts->IsInitialised());
    EXPECT_TRUE(game.adverts->IsBannerShown());
    EXPECT_EQ(game.adverts->GetBannerPosition(), platform::BannerPosition::Top);

    // Nothing moves on without the player.
    game.Seconds(30.0f);
    // Thirty seconds is ten times the delay of a later start, so a timer that ran without consent
    // would have changed the scene by now.
    EXPECT_EQ(game.Scene(), "Splash");
    EXPECT_EQ(game.adverts->Count("consent-set"), 0);

    game.PressAndStep("SplashScreen.SetUserConsent");
    EXPECT_EQ(game.Scene(), "MainMenu3");
    EXPECT_EQ(game.engine.GetActiveScene().GetBuildIndex(), 1);
    EXPECT_EQ(game.adverts->Count("consent-set"), 1);
}

TEST_F(FrontEnd, LaterStartShowsNoPanelAndLoadsTheMenuAfterThreeSeconds)
{
    GiveConsent(files);
    Game game(files);
    game.Start();
    game.Frames(1);
    EXPECT_FALSE(game.Shown("Canvas/PrivacyPanel"));
    EXPECT_TRUE(game.adverts->GetConsent());
    // The first frame with consent schedules the menu three seconds on.
    game.Frames(3 * kFramesPerSecond - 2);
    // One frame ran before these, which makes 3 * kFramesPerSecond - 1 in all, just short of the
    // three seconds. The next two frames cross the line.
    EXPECT_EQ(game.Scene(), "Splash");
    game.Frames(2);
    EXPECT_EQ(game.Scene(), "MainMenu3");
}

// [SECTION] Routes of the scene table

TEST_F(FrontEnd, BuildListHasTheScreensInOrder)
{
    Game game(files);
    // The position in this list is the scene's build index, which other tests rely on: the menu is
    // 1, the showroom 2, and the level screen of category n is 3 + n.
    const std::vector<std::string> expected = {"Splash",  "MainMenu3", "vehicleSelection", "LevelSelection", "Levels1",
                                               "Levels2", "Levels3",   "Levels4",          "The City 1"};
    EXPECT_EQ(game.engine.GetBuildList(), expected);
}

TEST_F(FrontEnd, NewPlayerGoesFromTheSplashToTheFirstLevel)
{
    Game game(files);
    game.Start();
    game.Frames(1);
    game.PressAndStep("SplashScreen.SetUserConsent");
    ASSERT_EQ(game.Scene(), "MainMenu3");

    game.Frames(1);
    game.PressAndStep("MainMenu_KR41.Play");
    ASSERT_EQ(game.Scene(), "vehicleSelection");
    EXPECT_EQ(game.engine.GetActiveScene().GetBuildIndex(), 2);

    game.Frames(1);
    // The showroom opens on robot 0. One step on makes it 1, which is the number that selecting
    // stores under "Robot" below.
    game.Press("CameraController._next");
    game.Press("CameraController._Selected");
    // The showroom's loading bar needs five seconds to fill, and the next screen waits for it.
    game.Seconds(6.0f);
    ASSERT_EQ(game.Scene(), "LevelSelection");
    EXPECT_EQ(game.Prefs().GetInt("Robot"), 1);

    game.Frames(1);
    // The category buttons share one operation, so the argument decides which of them is pressed.
    game.PressAndStep("LevelSelection_KR41.ChangeScene", "Levels1");
    ASSERT_EQ(game.Scene(), "Levels1");
    EXPECT_EQ(LevelSelection_KR41::levelLoaded, "Levels1");

    game.Frames(1);

    game.CloseAdvert();
    game.Press("MissionOneSelection_KR41.OnBtnLevel1");
    // Half a second more than the eight seconds of the level screen's loading display.
    game.Seconds(8.5f);
    EXPECT_EQ(game.Scene(), "The City 1");
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 0);
}

// A row of the back table: the screen to start from, how to leave it, and the scene expected
// afterwards. A route that is meant to do nothing names the same scene twice.
struct BackRoute
{
    const char* from;
    const char* operation; ///< Button binding pressed; nullptr: the back key.
    const char* to;
    bool pad = false; ///< The back key is the gamepad's Back button rather than Escape.
};

class FrontEndBack : public FrontEnd, public testing::WithParamInterface<BackRoute>
{
};

TEST_P(FrontEndBack, LeadsToTheScreenOfTheTable)
{
    const BackRoute& route = GetParam();
    Game game(files);
    // Opens the five levels of each category, so a level screen looks the same in every row.
    for (int category = 1; category <= 4; ++category)
    {
        game.Prefs().SetInt("Tank" + std::to_string(category), 5);
    }
    // Goes straight to the screen without walking there, so a row does not depend on the routes
    // before it.
    game.Load(route.from);
    game.Frames(2);
    game.CloseAdvert();
    if (route.operation != nullptr)
    {
        game.PressAndStep(route.operation);
    }
    else if (route.pad)
    {
        // Press and release are queued in separate frames, so that the game sees the button held
        // for one frame.
        game.engine.GetInput().QueuePadButton(core::PadButton::Back, true);
        game.Frames(1);
        game.engine.GetInput().QueuePadButton(core::PadButton::Back, false);
        game.Frames(1);
    }
    else
    {
        game.TapKey(core::Key::Escape);
    }
    EXPECT_EQ(game.Scene(), route.to);
}

// On the second to fourth level screens the on-screen button and the back key differ: the button
// returns to the category list, the key goes all the way to the main menu.
INSTANTIATE_TEST_SUITE_P(
    Screens, FrontEndBack,
    testing::Values(BackRoute{"vehicleSelection", "CameraController._back", "MainMenu3"},
                    BackRoute{"LevelSelection", "LevelSelection_KR41.OnBtnBack", "vehicleSelection"},
                    BackRoute{"Levels1", "MissionOneSelection_KR41.OnBtnBack", "LevelSelection"},
                    BackRoute{"Levels2", "MissionTwoSelection_KR41.OnBtnBack", "LevelSelection"},
                    BackRoute{"Levels3", "Mission3Selection_KR42.OnBtnBack", "LevelSelection"},
                    BackRoute{"Levels4", "Mission4Selection_KR43.OnBtnBack", "LevelSelection"},
                    BackRoute{"Levels2", nullptr, "MainMenu3"}, BackRoute{"Levels3", nullptr, "MainMenu3"},
                    BackRoute{"Levels4", nullptr, "MainMenu3"}, BackRoute{"Levels3", nullptr, "MainMenu3", true},
                    // The first category's screen and the main menu give the back key no meaning.
                    BackRoute{"Levels1", nullptr, "Levels1"}, BackRoute{"MainMenu3", nullptr, "MainMenu3"}));

TEST_F(FrontEnd, EveryCategoryButtonLoadsItsLevelScreen)
{
    for (int category = 1; category <= 4; ++category)
    {
        SCOPED_TRACE(category);
        Game game(files);
        // Opens the four categories; a locked one has no button that can be pressed.
        game.Prefs().SetInt("LevelOpen", 4);
        game.Load("LevelSelection");
        game.Frames(1);
        const std::string screen = "Levels" + std::to_string(category);
        game.PressAndStep("LevelSelection_KR41.ChangeScene", screen);
        EXPECT_EQ(game.Scene(), screen);
        // The level screens follow the four earlier scenes in the build list, so category 1 has
        // index 4 and category 4 has index 7.
        EXPECT_EQ(game.engine.GetActiveScene().GetBuildIndex(), 3 + category);
    }
}

// [SECTION] Sounds

struct ClickRow
{
    const char* scene;
    const char* operation;
};

// Runs a press on one screen per row. The rows cover both buttons that change the scene and
// buttons that stay, so the click has to be heard even when its screen is on the way out.
class FrontEndClick : public FrontEnd, public testing::WithParamInterface<ClickRow>
{
};

TEST_P(FrontEndClick, EveryPressPlaysTheClickOnce)
{
    const ClickRow& row = GetParam();
    Game game(files);
    game.Prefs().SetInt("Tank1", 1);
    game.Load(row.scene);
    game.Frames(1);
    game.CloseAdvert();
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    const audio::ClipHandle click = mixer.FindClip("menu/click");
    ASSERT_TRUE(click);
    // Copied as a number, because the count behind the pointer moves on. Taking it after the
    // advert is closed means that the difference comes from the press alone.
    const uint64_t before = mixer.GetClipInfo(click)->playCount;
    game.Press(row.operation);
    game.Frames(1);
    EXPECT_EQ(mixer.GetClipInfo(click)->playCount, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FrontEndClick,
                         testing::Values(ClickRow{"Splash", "SplashScreen.SetUserConsent"},
                                         ClickRow{"MainMenu3", "MainMenu_KR41.Exit"},
                                         ClickRow{"MainMenu3", "RateMoreApps.RateUs"},
                                         ClickRow{"MainMenu3", "RateMoreApps.MoreApps"},
                                         ClickRow{"MainMenu3", "privacypolicy.OnPrivacyButtonClicked"},
                                         ClickRow{"vehicleSelection", "CameraController._next"},
                                         ClickRow{"LevelSelection", "LevelSelection_KR41.OnBtnBack"},
                                         ClickRow{"LevelSelection", "LevelSelection_KR41.ChangeScene"},
                                         ClickRow{"Levels1", "MissionOneSelection_KR41.OnBtnLevel1"},
                                         ClickRow{"Levels1", "MissionOneSelection_KR41.OnBtnBack"}));

// What a frame plays of the clip named `name`: its voice, or none.
std::optional<audio::VoiceState> VoiceOf(audio::Mixer& mixer, const char* name)
{
    // An unknown name gives a null handle. The search tests the handle first, so such a name finds
    // no voice instead of matching one that has no clip.
    const audio::ClipHandle clip = mixer.FindClip(name);
    const std::vector<audio::VoiceState> voices = mixer.GetVoices();
    const auto playing = std::find_if(voices.begin(), voices.end(),
                                      [&](const audio::VoiceState& voice) { return clip && voice.clip == clip; });
    return playing != voices.end() ? std::optional(*playing) : std::nullopt;
}

TEST_F(FrontEnd, AMenuWhoseMusicIsStillRenderingRunsAndStartsTheMusicWhenItArrives)
{
    // The menu is built and runs while its track renders.
    scenes::ForgetRenderedMusic();
    // The renders were dropped before this Game is built, so the menu has to start without its
    // track, as on a cold start.
    Game game(files);
    game.Load("MainMenu3");
    // The music player lives in the persistent scene, not in the menu's own scene.
    core::GameObject* player = game.engine.GetPersistentScene().FindByPath(scenes::front::kMenuMusicObject);
    ASSERT_NE(player, nullptr);
    auto* source = player->GetComponent<audio::AudioSource>();
    EXPECT_FALSE(source->clip);
    auto* arrival = player->GetComponent<scenes::MusicArrival>();
    ASSERT_NE(arrival, nullptr);
    EXPECT_TRUE(arrival->IsEnabled());
    game.Frames(1);

    // Blocks until the track is rendered. The frame after it lets the arrival script notice, hand
    // the clip to the source and start it.
    scenes::WaitForMusic(std::array{scenes::Track::MenuTheme});
    game.Frames(1);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    const std::optional<audio::VoiceState> playing = VoiceOf(mixer, "music/menu");
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->bus, audio::Bus::Music);
    EXPECT_TRUE(playing->params.loop);
    EXPECT_EQ(source->clip, mixer.FindClip("music/menu"));
    // The script switches itself off once the clip is in place. If it kept running it could start
    // the track again, which the play count after three more frames rules out.
    EXPECT_FALSE(arrival->IsEnabled());
    game.Frames(3);
    EXPECT_EQ(mixer.GetClipInfo(source->clip)->playCount, 1u);
}

TEST_F(FrontEnd, MenuScreensPlayTheirMusicLoopedOnTheMusicBus)
{
    // Renders the tracks up front, so each screen below has its clip when it loads and a single
    // frame is enough to hear it.
    scenes::WaitForMusic(scenes::kSoundtrack);
    struct Row
    {
        const char* scene;
        const char* track;
    };
    for (const Row& row : {Row{"MainMenu3", "music/menu"}, Row{"vehicleSelection", "music/showroom"},
                           Row{"LevelSelection", "music/menu"}, Row{"Levels2", "music/menu"}})
    {
        SCOPED_TRACE(row.scene);
        Game game(files);
        game.Load(row.scene);
        game.Frames(1);
        audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
        const audio::ClipHandle track = mixer.FindClip(row.track);
        ASSERT_TRUE(track);
        // A count of one shows that building the screen and running its first frame do not both
        // start the track.
        EXPECT_EQ(mixer.GetClipInfo(track)->playCount, 1u);
        EXPECT_EQ(mixer.GetClipInfo(track)->channels, 2);
        const std::vector<audio::VoiceState> voices = mixer.GetVoices();
        const auto playing = std::find_if(voices.begin(), voices.end(),
                                          [&](const audio::VoiceState& voice) { return voice.clip == track; });
        ASSERT_NE(playing, voices.end());
        EXPECT_EQ(playing->bus, audio::Bus::Music);
        EXPECT_TRUE(playing->params.loop);
    }
}

// [SECTION] Main menu and exit

TEST_F(FrontEnd, ExitDialogHidesTheMenuAndYesQuits)
{
    Game game(files);
    game.Load("MainMenu3");
    game.Frames(1);
    game.Press("MainMenu_KR41.Exit");
    EXPECT_EQ(game.adverts->Count("interstitial"), 1);
    game.CloseAdvert();
    EXPECT_TRUE(game.Shown("Canvas/ExitDialog"));
    EXPECT_FALSE(game.Shown("Canvas/Play"));
    EXPECT_FALSE(game.Shown("Canvas/RateUs"));
    EXPECT_FALSE(game.Shown("Canvas/Exit"));
    EXPECT_FALSE(game.Shown("Canvas/PromoIcon"));
    // The button for more games is the one control checked here that stays visible beside the
    // dialog.
    EXPECT_TRUE(game.Shown("Canvas/MoreGames"));

    game.Press("MainMenu_KR41.ButtonNo");
    EXPECT_FALSE(game.Shown("Canvas/ExitDialog"));
    EXPECT_TRUE(game.Shown("Canvas/Play"));
    EXPECT_FALSE(game.engine.IsQuitRequested());

    // Asks again after the No, which also shows that the dialog can be reopened and that its
    // advert has to be closed once more.
    game.Press("MainMenu_KR41.Exit");
    game.CloseAdvert();
    game.Press("MainMenu_KR41.ButtonYes");
    EXPECT_TRUE(game.engine.IsQuitRequested());
}

TEST_F(FrontEnd, PlayShowsTheLoadingPanelAndMutesTheMenu)
{
    Game game(files);
    game.Load("MainMenu3");
    game.Frames(1);
    RateMoreApps& panels = game.Script<RateMoreApps>();
    ASSERT_TRUE(panels.Gamesounds);
    EXPECT_GT(panels.Gamesounds->volume, 0.0f);
    // The panel and the mute are checked before any frame runs, so they must happen within the
    // press itself. The scene follows on the next frame.
    game.Press("RateMoreApps.Play");
    EXPECT_TRUE(game.Shown("Canvas/Loading"));
    EXPECT_EQ(panels.Gamesounds->volume, 0.0f);
    game.Frames(1);
    EXPECT_EQ(game.Scene(), "vehicleSelection");
}

TEST_F(FrontEnd, PanelsQuitAndReturnToTheMenu)
{
    Game game(files);
    game.Load("MainMenu3");
    game.Frames(1);
    // A Ref turns false when its object is destroyed. The scene's name is the same before and
    // after, so this is what proves the reload.
    const core::Ref<RateMoreApps> before = &game.Script<RateMoreApps>();
    before->OnSpinWheel();
    game.Frames(1);
    // Scene 1 was loaded afresh: the old menu is gone.
    EXPECT_FALSE(before);
    EXPECT_EQ(game.Scene(), "MainMenu3");
    game.Script<RateMoreApps>().YesExit();
    EXPECT_TRUE(game.engine.IsQuitRequested());
}

TEST_F(FrontEnd, RatingStarsFillInOrderAndOfferTheRatingPage)
{
    Game game(files);
    game.Load("MainMenu3");
    game.Frames(1);
    game.Press("RateMoreApps.RateUs");
    ASSERT_TRUE(game.Shown("Canvas/RateUsPanel"));
    // Counts the stars that show as filled. The argument pressed below is zero-based, so "2" means
    // the third star and fills three.
    auto filled = [&]
    {
        int count = 0;
        for (int star = 1; star <= 5; ++star)
        {
            count += game.Shown("Canvas/RateUsPanel/Card/Star" + std::to_string(star) + "/Filled") ? 1 : 0;
        }
        return count;
    };
    game.Press("RateMoreApps.ActivateStars", "2");
    EXPECT_EQ(filled(), 3);
    EXPECT_TRUE(game.Shown("Canvas/RateUsPanel/Card/ThanksText"));
    EXPECT_FALSE(game.Shown("Canvas/RateUsPanel/Card/Submit"));
    // The fifth star swaps the thanks for the submit button. Going back to the first star must
    // undo that as well as empty the other four, which the end of the test checks.
    game.Press("RateMoreApps.ActivateStars", "4");
    EXPECT_EQ(filled(), 5);
    EXPECT_TRUE(game.Shown("Canvas/RateUsPanel/Card/Submit"));
    game.Press("RateMoreApps.OnSubmit");
    EXPECT_EQ(game.urls->GetOpened(), std::vector<std::string>{std::string(platform::kDefaultRatingUrl)});
    game.Press("RateMoreApps.ActivateStars", "0");
    EXPECT_EQ(filled(), 1);
    EXPECT_FALSE(game.Shown("Canvas/RateUsPanel/Card/Submit"));
    EXPECT_TRUE(game.Shown("Canvas/RateUsPanel/Card/ThanksText"));
}

TEST_F(FrontEnd, MoreGamesIconsFollowThePanelAfterASecond)
{
    Game game(files);
    game.Load("MainMenu3");
    game.Frames(1);
    game.Press("RateMoreApps.MoreApps");
    EXPECT_TRUE(game.Shown("Canvas/MoreAppsPanel"));
    EXPECT_FALSE(game.Shown("Canvas/PromoIcon"));
    // Checked right after the press, so the icon has to start hidden; 1.2 seconds then leaves a
    // margin over the one second delay.
    EXPECT_FALSE(game.Shown("Canvas/MoreAppsPanel/Card/Icon1"));
    game.Seconds(1.2f);
    EXPECT_TRUE(game.Shown("Canvas/MoreAppsPanel/Card/Icon1"));
    game.Press("RateMoreApps.OnMoreAppsPanel");
    EXPECT_EQ(game.urls->GetOpened(), std::vector<std::string>{std::string(platform::kDefaultDeveloperUrl)});
    game.Press("RateMoreApps.OnCancel");
    EXPECT_FALSE(game.Shown("Canvas/MoreAppsPanel"));
    EXPECT_TRUE(game.Shown("Canvas/PromoIcon"));
}

TEST_F(FrontEnd, RefusedRatingAddressShowsANoticeAndOpensNothing)
{
    Game game(files);
    // Replaces the default rating address before the menu is loaded. The press on submit must then
    // end in a notice to the player, with no address passed on to be opened.
    game.engine.GetSettings().SetString(platform::kSettingRatingUrl, "http://shiftframe.example/rate");
    game.Load("MainMenu3");
    game.Frames(1);
    game.Press("RateMoreApps.RateUs");
    game.Press("RateMoreApps.ActivateStars", "4");
    game.Press("RateMoreApps.OnSubmit");
    EXPECT_TRUE(game.urls->GetOpened().empty());
    EXPECT_FALSE(game.pages->GetNotice().empty());
}

// [SECTION] Showroom

TEST_F(FrontEnd, ShowroomWrapsBothWaysAndStoresTheRobotOnShow)
{
    Game game(files);
    game.Load("vehicleSelection");
    game.Frames(1);
    EXPECT_EQ(CameraController::count, 0);
    // Stepping back from the first robot wraps to index 2, the last of three, and stepping on from
    // there returns to 0.
    game.Press("CameraController._previous");
    EXPECT_EQ(CameraController::count, 2);
    game.Press("CameraController._next");
    EXPECT_EQ(CameraController::count, 0);
    game.Press("CameraController._previous");
    game.Press("CameraController._Selected");
    EXPECT_EQ(game.Prefs().GetInt("Robot"), 2);
    // Its plate shows, the others hide.
    game.Frames(1);
    // The plates follow the robot on show a frame later, not within the press.
    EXPECT_TRUE(game.Shown("Canvas/TITANPlate"));
    EXPECT_FALSE(game.Shown("Canvas/VANGUARDPlate"));
}

TEST_F(FrontEnd, ShowroomRobotsAreDistinctModels)
{
    Game game(files);
    game.Load("vehicleSelection");
    auto* render = game.engine.GetSubsystem<render::RenderSystem>();
    // Triangle counts stand in for the shapes: three different counts prove three different meshes
    // without comparing vertices. All three pairs are compared, since the first and last could
    // match while both differ from the middle one.
    std::vector<size_t> triangles;
    for (const char* name : {"Stand1/Plinth/VANGUARD", "Stand2/Plinth/STRIKER", "Stand3/Plinth/TITAN"})
    {
        auto* renderer = game.Object(name).GetComponent<render::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << name;
        const render::Mesh* mesh = render->GetAssets().GetMesh(renderer->GetMesh());
        ASSERT_NE(mesh, nullptr) << name;
        triangles.push_back(mesh->data.GetTriangleCount());
    }
    EXPECT_NE(triangles[0], triangles[1]);
    EXPECT_NE(triangles[1], triangles[2]);
    EXPECT_NE(triangles[0], triangles[2]);
}

TEST_F(FrontEnd, CameraGlidesToTheViewpointOnShow)
{
    Game game(files);
    game.Load("vehicleSelection");
    game.Frames(1);
    game.Press("CameraController._next");
    // Leaves the glide time to settle. The check allows a hundredth of a unit, so the camera need
    // not land exactly on the viewpoint.
    game.Seconds(5.0f);
    const core::Vec3 camera = game.Script<CameraController>().GetTransform().GetPosition();
    const core::Vec3 view = game.Object("View2").GetTransform().GetPosition();
    EXPECT_LT(glm::length(camera - view), 0.01f);
}

TEST_F(FrontEnd, CategoryScreenWaitsForTheFullBar)
{
    Game game(files);
    game.Load("vehicleSelection");
    game.Frames(1);
    game.Press("CameraController._Selected");
    EXPECT_TRUE(game.Shown("Canvas/Loading"));
    CameraController& controller = game.Script<CameraController>();
    // Refers to a slider of the showroom scene, so it must not be read once the next scene has
    // replaced it.
    ui::Slider& bar = *controller.myslider;
    // The scene is built within a few frames, yet it waits for the bar: 0.2 of it per second.
    game.Seconds(1.0f);
    const core::AsyncOperation* load = controller.GetPendingLoad();
    ASSERT_NE(load, nullptr);
    // A load that is ready but held back reports 0.9 and is not done; it reaches the end when the
    // scene is allowed to switch.
    EXPECT_FLOAT_EQ(load->GetProgress(), 0.9f);
    EXPECT_FALSE(load->IsDone());
    game.Seconds(3.5f);
    EXPECT_EQ(game.Scene(), "vehicleSelection");
    EXPECT_FLOAT_EQ(load->GetProgress(), 0.9f);
    // After 4.5 seconds the bar is at 4.5 * 0.2 = 0.9. The two waits that follow stop at 4.9 and
    // 5.2 seconds, either side of the full bar at five.
    EXPECT_NEAR(bar.GetValue(), 0.9f, 0.02f);
    game.Seconds(0.4f);
    EXPECT_EQ(game.Scene(), "vehicleSelection");
    game.Seconds(0.3f);
    EXPECT_EQ(game.Scene(), "LevelSelection");
    // The operation is read after its scene is gone, so it has to outlive the controller that
    // handed it out.
    EXPECT_TRUE(load->IsDone());
}

// [SECTION] Progress keys on the screens

struct StoredKey
{
    // When false the key is left unset and `stored` is not used, which tests the default of a new
    // player.
    bool present;
    int stored;
    int expected;
};

// Feeds stored category counts to the category screen, including values that no normal play would
// store.
class FrontEndLevelOpen : public FrontEnd, public testing::WithParamInterface<StoredKey>
{
};

TEST_P(FrontEndLevelOpen, IsBroughtIntoRangeAndOpensThatManyCategories)
{
    const StoredKey& row = GetParam();
    Game game(files);
    if (row.present)
    {
        game.Prefs().SetInt("LevelOpen", row.stored);
    }
    game.Load("LevelSelection");
    game.Frames(1);
    // The corrected value is written back to the stored key, not just used on the screen, so later
    // readers get it in range too.
    EXPECT_EQ(game.Prefs().GetInt("LevelOpen"), row.expected);
    for (int category = 1; category <= 4; ++category)
    {
        SCOPED_TRACE(category);
        const std::string entry =
            "Canvas/Scroll/Content/Slot" + std::to_string(category) + "/Category" + std::to_string(category);
        const bool open = category <= row.expected;
        EXPECT_EQ(game.Object(entry).GetComponent<ui::Button>()->IsInteractable(), open);
        EXPECT_EQ(game.Shown(entry + "/Lock"), !open);
        // Find passes over a button that cannot be pressed, so null here means locked and not
        // absent.
        EXPECT_EQ(game.Find("LevelSelection_KR41.ChangeScene", "Levels" + std::to_string(category)) != nullptr, open);
    }
}

// The range is 1 to 4: a missing, zero or negative count opens the first category, and anything
// above four counts as four.
INSTANTIATE_TEST_SUITE_P(Values, FrontEndLevelOpen,
                         testing::Values(StoredKey{false, 0, 1}, StoredKey{true, 0, 1}, StoredKey{true, -7, 1},
                                         StoredKey{true, 2, 2}, StoredKey{true, 4, 4}, StoredKey{true, 5, 4},
                                         StoredKey{true, 6, 4}, StoredKey{true, 2000000000, 4}));

class FrontEndTank : public FrontEnd, public testing::WithParamInterface<StoredKey>
{
};

TEST_P(FrontEndTank, IsBroughtIntoRangeOnEveryLevelScreen)
{
    const StoredKey& row = GetParam();
    for (int category = 1; category <= 4; ++category)
    {
        SCOPED_TRACE(category);
        const std::string key = "Tank" + std::to_string(category);
        Game game(files);
        // The four Games of this test share their player files, so the keys left by the previous
        // category are cleared first.
        game.Prefs().DeleteAll();
        if (row.present)
        {
            game.Prefs().SetInt(key, row.stored);
        }
        game.Load("Levels" + std::to_string(category));
        game.Frames(1);
        EXPECT_EQ(game.Prefs().GetInt(key), row.expected);
        // The screen's own copy must agree with the stored key, because the locks are expected to
        // follow the same number.
        EXPECT_EQ(game.Script<MissionSelection>().levelOpen, row.expected);
        for (int level = 1; level <= 5; ++level)
        {
            const std::string entry = "Canvas/Level" + std::to_string(level);
            const bool open = level <= row.expected;
            EXPECT_EQ(game.Object(entry).GetComponent<ui::Button>()->IsInteractable(), open) << level;
            EXPECT_EQ(game.Shown(entry + "/Lock"), !open) << level;
        }
    }
}

// The same rule as for the categories but with a top of 5, the number of levels on a screen: 6
// becomes 5, and -1 becomes 1.
INSTANTIATE_TEST_SUITE_P(Values, FrontEndTank,
                         testing::Values(StoredKey{false, 0, 1}, StoredKey{true, 0, 1}, StoredKey{true, -1, 1},
                                         StoredKey{true, 3, 3}, StoredKey{true, 5, 5}, StoredKey{true, 6, 5},
                                         StoredKey{true, 999999, 5}));

TEST_F(FrontEnd, LockedLevelCannotBePressed)
{
    Game game(files);
    game.Prefs().SetInt("Tank2", 2);
    game.Load("Levels2");
    game.Frames(1);
    // With two levels open the third is the first locked one. It is tried both ways: the search by
    // binding does not offer it, and a direct click on the object is refused.
    EXPECT_EQ(game.Find("MissionTwoSelection_KR41.OnBtnLevel3"), nullptr);
    ui::Button& locked = *game.Object("Canvas/Level3").GetComponent<ui::Button>();
    EXPECT_FALSE(ui::ClickButton(game.engine, locked));
    // Longer than the eight seconds of a level load, so one started by mistake would have left
    // this screen.
    game.Seconds(9.0f);
    EXPECT_EQ(game.Scene(), "Levels2");
    EXPECT_FALSE(game.Shown("Canvas/Loading"));
    EXPECT_FALSE(game.Script<MissionSelection>().IsLoading());
}

// [SECTION] Level screens

struct LevelButton
{
    int category;
    int button; ///< OnBtnLevel1..6.
    // The value expected in CurrLevelIndex, counted from 0 across the four categories.
    int index;
};

class FrontEndLevelButton : public FrontEnd, public testing::WithParamInterface<LevelButton>
{
};

// Indexed by category - 1. The class names follow no single pattern, so they are listed here
// instead of being built from the number.
constexpr const char* kScreenClasses[] = {"MissionOneSelection_KR41", "MissionTwoSelection_KR41",
                                          "Mission3Selection_KR42", "Mission4Selection_KR43"};

TEST_P(FrontEndLevelButton, StoresTheLevelIndex)
{
    const LevelButton& row = GetParam();
    Game game(files);
    game.Prefs().SetInt("Tank" + std::to_string(row.category), 5);
    game.Load("Levels" + std::to_string(row.category));
    game.Frames(1);
    game.CloseAdvert();
    // Set to a value that no row expects; otherwise the row for index 0 could pass without the
    // button storing anything.
    state::GlobalScripts::CurrLevelIndex = -1;
    const std::string operation =
        std::string(kScreenClasses[row.category - 1]) + ".OnBtnLevel" + std::to_string(row.button);
    if (row.button <= 5)
    {
        game.Press(operation);
    }
    else
    {
        // The scenes place no sixth button; its operation is reached by name as a designer binding would.
        ASSERT_TRUE(core::Engine::CallOperation(game.Script<MissionSelection>(), "OnBtnLevel6", {}));
    }
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, row.index);
    EXPECT_TRUE(game.Shown("Canvas/Loading"));
}

// Builds four rows of six, 24 in all. The five levels of a category follow on from the previous
// one: category 3, button 2 gives 5 * 2 + 2 - 1 = 11. The sixth button stores 5 in every category.
std::vector<LevelButton> AllLevelButtons()
{
    std::vector<LevelButton> rows;
    for (int category = 1; category <= 4; ++category)
    {
        for (int button = 1; button <= 5; ++button)
        {
            rows.push_back({category, button, 5 * (category - 1) + button - 1});
        }
        rows.push_back({category, 6, 5});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Twenty, FrontEndLevelButton, testing::ValuesIn(AllLevelButtons()));

TEST_F(FrontEnd, LevelSelectionByIndexTakesOnlyIndicesOfTheTwentyLevels)
{
    Game game(files);
    game.Load("Levels3");
    game.Frames(1);
    MissionSelection& screen = game.Script<MissionSelection>();
    ASSERT_TRUE(core::Engine::CallOperation(screen, "OnBtnLevelSelection", core::Value::Int(17)));
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 17);
    // Marks the index with a known level, so a refused call can be told from one that stored
    // something.
    state::GlobalScripts::CurrLevelIndex = 3;
    for (const int refused : {-1, 20, 1000})
    {
        // The call itself succeeds, because the operation exists and accepts an integer. Refusing
        // means that the index is left alone, so -1 and 20, just outside 0 to 19, must both leave
        // the 3.
        EXPECT_TRUE(core::Engine::CallOperation(screen, "OnBtnLevelSelection", core::Value::Int(refused)));
        EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 3) << refused;
    }
    // The first category's screen has no such operation.
    Game other(files);
    // A missing operation makes CallOperation return false, unlike a refused index on the screen
    // above.
    other.Load("Levels1");
    EXPECT_FALSE(
        core::Engine::CallOperation(other.Script<MissionSelection>(), "OnBtnLevelSelection", core::Value::Int(2)));
}

TEST_F(FrontEnd, LoadingDisplayFillsForEightSecondsBeforeTheCity)
{
    Game game(files);
    game.Prefs().SetInt("Tank4", 5);
    game.Load("Levels4");
    game.Frames(1);
    game.CloseAdvert();
    game.Press("Mission4Selection_KR43.OnBtnLevel4");
    // Category 4, button 4 is 5 * 3 + 3 = 18. It is checked again in the city, so the scene change
    // must not reset it.
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 18);
    EXPECT_TRUE(game.Script<MissionSelection>().IsLoading());
    // Belongs to the level screen, so it is read only while that scene is still loaded.
    ui::Text& label = *game.Script<MissionSelection>().loadingText;
    game.Seconds(4.0f);
    // 0.13 of the bar per second.
    EXPECT_EQ(label.GetText(), "<size=35>52%</size>");
    // At 7.9 seconds the bar would stand at 7.9 * 0.13 = 1.027, so the label has to stop at 100%.
    // A full bar does not switch the scene by itself: that happens at eight seconds, which the
    // last 0.15 crosses.
    game.Seconds(3.9f);
    EXPECT_EQ(label.GetText(), "<size=35>100%</size>");
    EXPECT_EQ(game.Scene(), "Levels4");
    game.Seconds(0.15f);
    EXPECT_EQ(game.Scene(), "The City 1");
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 18);
}

// [SECTION] Progress across levels and restarts

TEST_F(FrontEnd, WonLevelOpensTheNextOnTheLevelScreenAndSurvivesARestart)
{
    {
        // This Game lives in its own scope and is gone before the second one starts, so the opened
        // level can only come from the player files.
        Game game(files);
        game.Load("Levels1");
        game.Frames(1);
        game.CloseAdvert();
        game.Press("MissionOneSelection_KR41.OnBtnLevel1");
        game.Seconds(8.5f);
        ASSERT_EQ(game.Scene(), "The City 1");
        game.Frames(2);
        auto* dialogs = game.engine.FindWithTag("MainCamera")->GetComponent<level::GameDialogs_KR41>();
        ASSERT_NE(dialogs, nullptr);
        // Reports the win directly instead of playing the level through. The dialogs sit on the
        // object tagged as the main camera, so that tag is needed to reach them.
        dialogs->Dia_Success();
        game.Frames(1);
    }
    Game game(files);
    game.Load("Levels1");
    game.Frames(1);
    // Winning the first level raises the count from 1 to 2. Level 2 can then be pressed and level
    // 3 stays locked, so a win opens exactly one more.
    EXPECT_EQ(game.Prefs().GetInt("Tank1"), 2);
    EXPECT_NE(game.Find("MissionOneSelection_KR41.OnBtnLevel2"), nullptr);
    EXPECT_EQ(game.Find("MissionOneSelection_KR41.OnBtnLevel3"), nullptr);
}

} // namespace
} // namespace sf::frontend::test
