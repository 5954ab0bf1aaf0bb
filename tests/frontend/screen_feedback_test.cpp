// What a player hears and which adverts come, screen by screen: each operation of a screen, pressed as a player
// presses it (buttons through the event system, the back key through the input queue), against the click it must
// play (clip and bus, seen in the mixer) and the advertising calls it must cause (seen in the advert service's log,
// including the calls of the screen it leads to).

#include "frontend_game.h"

#include "engine/audio/mixer.h"
#include "engine/core/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/music_clips.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sf::frontend::test
{
namespace
{

struct Operation
{
    const char* scene;
    /// "Class.operation" pressed on its button; "escape" or "pad_back" for the back key.
    const char* operation;
    const char* argument = nullptr;
    /// The screen that shows afterwards.
    const char* leadsTo = nullptr;
    /// The click is heard on the interface bus (it follows the effects volume) (every row of the menus clicks through
    /// it, or not at all).
    bool clicks = true;
    /// The advertising calls from the press to the end of the next screen's first frame.
    std::vector<std::string> adverts{};
};

class ScreenFeedback : public testing::TestWithParam<Operation>
{
  protected:
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }

    sf::test::TempFolder folder;
    PlayerFiles files{folder.Path()};
};

int CountVoices(const audio::Mixer& mixer, audio::ClipHandle clip, audio::Bus bus)
{
    const std::vector<audio::VoiceState> voices = mixer.GetVoices();
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [&](const audio::VoiceState& v)
                                          { return v.clip == clip && v.bus == bus && v.params.volume > 0.0f; }));
}

TEST_P(ScreenFeedback, PlaysItsClickAndCallsItsAdverts)
{
    const Operation& row = GetParam();
    Game game(files);
    game.Prefs().SetInt("LevelOpen", 4);
    for (int category = 1; category <= 4; ++category)
    {
        game.Prefs().SetInt("Tank" + std::to_string(category), 5);
    }
    game.Load(row.scene);
    game.Frames(1);
    game.CloseAdvert();
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    const audio::ClipHandle click = mixer.FindClip("menu/click");
    ASSERT_TRUE(click);
    const uint64_t playsBefore = mixer.GetClipInfo(click)->playCount;
    const size_t callsBefore = game.adverts->GetCalls().size();

    const std::string operation = row.operation;
    if (operation == "escape" || operation == "pad_back")
    {
        core::Input& input = game.engine.GetInput();
        operation == "escape" ? input.QueueKey(core::Key::Escape, true)
                              : input.QueuePadButton(core::PadButton::Back, true);
    }
    else
    {
        game.Press(operation, row.argument ? std::optional<std::string>(row.argument) : std::nullopt);
    }
    // The frame of the press (a scene switch at its end) and the next screen's first frame.
    game.Frames(2);

    EXPECT_EQ(mixer.GetClipInfo(click)->playCount, playsBefore + (row.clicks ? 1 : 0));
    // Heard, through the effects volume, and still sounding after a press that left the screen.
    EXPECT_EQ(CountVoices(mixer, click, audio::Bus::Interface), row.clicks ? 1 : 0);
    EXPECT_EQ(CountVoices(mixer, click, audio::Bus::Music), 0);
    const std::vector<std::string>& calls = game.adverts->GetCalls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end()),
              row.adverts);
    EXPECT_EQ(game.Scene(), row.leadsTo != nullptr ? row.leadsTo : row.scene);
}

INSTANTIATE_TEST_SUITE_P(Splash, ScreenFeedback,
                         testing::Values(Operation{.scene = "Splash",
                                                   .operation = "SplashScreen.SetUserConsent",
                                                   .leadsTo = "MainMenu3",
                                                   .adverts = {"consent-set", "consent-get", "banner-show top"}}));

INSTANTIATE_TEST_SUITE_P(
    MainMenu, ScreenFeedback,
    testing::Values(Operation{.scene = "MainMenu3",
                              .operation = "MainMenu_KR41.Play",
                              .leadsTo = "vehicleSelection",
                              .adverts = {"banner-show top"}},
                    Operation{.scene = "MainMenu3", .operation = "MainMenu_KR41.Exit", .adverts = {"interstitial"}},
                    Operation{.scene = "MainMenu3", .operation = "RateMoreApps.RateUs"},
                    Operation{.scene = "MainMenu3", .operation = "RateMoreApps.MoreApps"},
                    Operation{.scene = "MainMenu3", .operation = "privacypolicy.OnPrivacyButtonClicked"},
                    Operation{.scene = "MainMenu3", .operation = "escape", .clicks = false},
                    Operation{.scene = "MainMenu3", .operation = "pad_back", .clicks = false}));

INSTANTIATE_TEST_SUITE_P(
    Showroom, ScreenFeedback,
    testing::Values(Operation{.scene = "vehicleSelection", .operation = "CameraController._next"},
                    Operation{.scene = "vehicleSelection", .operation = "CameraController._previous"},
                    Operation{.scene = "vehicleSelection", .operation = "CameraController._Selected"},
                    Operation{.scene = "vehicleSelection",
                              .operation = "CameraController._back",
                              .leadsTo = "MainMenu3",
                              .adverts = {"banner-show top"}}));

INSTANTIATE_TEST_SUITE_P(Categories, ScreenFeedback,
                         testing::Values(Operation{.scene = "LevelSelection",
                                                   .operation = "LevelSelection_KR41.OnBtnBack",
                                                   .leadsTo = "vehicleSelection",
                                                   .adverts = {"banner-show top"}},
                                         Operation{.scene = "LevelSelection",
                                                   .operation = "LevelSelection_KR41.ChangeScene",
                                                   .argument = "Levels3",
                                                   .leadsTo = "Levels3",
                                                   .adverts = {"interstitial", "banner-show bottom"}}));

INSTANTIATE_TEST_SUITE_P(
    LevelScreens, ScreenFeedback,
    testing::Values(
        Operation{.scene = "Levels1", .operation = "MissionOneSelection_KR41.OnBtnLevel2"},
        Operation{.scene = "Levels1",
                  .operation = "MissionOneSelection_KR41.OnBtnBack",
                  .leadsTo = "LevelSelection",
                  .adverts = {"interstitial", "banner-hide", "banner-show bottom"}},
        Operation{.scene = "Levels1", .operation = "escape", .clicks = false},
        Operation{.scene = "Levels4", .operation = "Mission4Selection_KR43.OnBtnLevel5"},
        Operation{.scene = "Levels2",
                  .operation = "MissionTwoSelection_KR41.OnBtnBack",
                  .leadsTo = "LevelSelection",
                  .adverts = {"interstitial", "banner-hide", "banner-show bottom"}},
        Operation{.scene = "Levels2", .operation = "escape", .leadsTo = "MainMenu3", .adverts = {"banner-show top"}},
        Operation{
            .scene = "Levels3", .operation = "pad_back", .leadsTo = "MainMenu3", .adverts = {"banner-show top"}}));

TEST(FrontEndLockedLevel, APressOnALockedLevelClicksAndSaysWhatOpensIt)
{
    ResetStatics();
    sf::test::TempFolder folder;
    PlayerFiles files{folder.Path()};
    Game game(files);
    game.Prefs().SetInt("Tank1", 1);
    game.Load("Levels1");
    game.Frames(1);
    game.CloseAdvert();
    game.Seconds(0.5f);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    const audio::ClipHandle click = mixer.FindClip("menu/click");
    const uint64_t before = mixer.GetClipInfo(click)->playCount;
    core::Input& input = game.engine.GetInput();
    input.SetMousePosition(game.Object("Canvas/Level3").GetComponent<ui::RectTransform>()->GetScreenRect().Center());
    input.QueueMouseButton(0, true);
    game.Frames(1);
    input.QueueMouseButton(0, false);
    game.Frames(1);
    EXPECT_EQ(mixer.GetClipInfo(click)->playCount, before + 1);
    EXPECT_EQ(CountVoices(mixer, click, audio::Bus::Interface), 1);
    ASSERT_TRUE(game.Shown("Canvas/LockedHint"));
    EXPECT_EQ(game.Object("Canvas/LockedHint").GetComponent<ui::Text>()->GetText(), "Win level 2 to open level 3");
    EXPECT_FALSE(game.Script<MissionSelection>().IsLoading());
    game.Seconds(3.0f);
    EXPECT_FALSE(game.Shown("Canvas/LockedHint"));
}

// The menu screens share one music loop: it does not start again at each screen, it plays through the music
// volume, the showroom takes up its variation at the same place in the phrase, and the gameplay scene ends it.
TEST(FrontEndMusic, OneLoopCarriesOnAcrossTheMenuScreens)
{
    scenes::WaitForMusic(scenes::kSoundtrack);
    ResetStatics();
    sf::test::TempFolder folder;
    PlayerFiles files{folder.Path()};
    Game game(files);
    audio::Mixer& mixer = game.engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    game.Load("MainMenu3");
    game.Frames(1);
    const audio::ClipHandle menu = mixer.FindClip("music/menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(CountVoices(mixer, menu, audio::Bus::Music), 1);
    game.Seconds(1.0f);
    const auto phraseOf = [&](audio::ClipHandle clip)
    {
        const std::vector<audio::VoiceState> voices = mixer.GetVoices();
        const auto loop = std::find_if(voices.begin(), voices.end(), [&](const auto& v) { return v.clip == clip; });
        return loop == voices.end() ? -1.0f : loop->time / mixer.GetClipInfo(clip)->length;
    };
    const float phraseAtPlay = phraseOf(menu);
    game.PressAndStep("MainMenu_KR41.Play");
    game.Frames(1);
    EXPECT_EQ(game.Scene(), "vehicleSelection");
    const audio::ClipHandle showroom = mixer.FindClip("music/showroom");
    ASSERT_TRUE(showroom);
    EXPECT_EQ(CountVoices(mixer, menu, audio::Bus::Music), 0);
    EXPECT_EQ(CountVoices(mixer, showroom, audio::Bus::Music), 1) << "heard after the menu's play muted it";
    EXPECT_GE(phraseOf(showroom), phraseAtPlay) << "taken up where the menu theme was";

    game.PressAndStep("CameraController._back");
    game.Frames(1);
    EXPECT_EQ(game.Scene(), "MainMenu3");
    EXPECT_EQ(CountVoices(mixer, menu, audio::Bus::Music), 1);
    EXPECT_GT(phraseOf(menu), phraseAtPlay) << "it went on where it was";

    state::GlobalScripts::CurrLevelIndex = 0;
    game.Load("The City 1");
    game.Frames(1);
    EXPECT_EQ(CountVoices(mixer, menu, audio::Bus::Music), 0);
    EXPECT_EQ(CountVoices(mixer, showroom, audio::Bus::Music), 0);
}

} // namespace
} // namespace sf::frontend::test
