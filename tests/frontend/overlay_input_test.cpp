// Overlays own input: under the interstitial advert, a dialog's backdrop or a loading panel nothing can be pressed,
// by the mouse, by Enter or the pad's A on a focus left there, or by a click from automation; and Escape and the
// pad's back close the open dialog or advert the way its own Close or No button does.

#include "frontend_game.h"

#include "engine/core/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "frontend/camera_controller.h"
#include "frontend/mission_selection.h"
#include "frontend/rate_more_apps.h"
#include "level/game_dialogs_kr41.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sf::frontend::test
{
namespace
{

// The devices reach a button in different ways: the mouse by its place on the screen, Enter and
// the pad's A through the focus, automation by a direct call on the button. An overlay has to stop
// all three.
enum class Device
{
    Mouse,
    Enter,
    PadA,
    Automation,
};

// The text marks a failure with the device whose pass it came from.
const char* Name(Device device)
{
    switch (device)
    {
    case Device::Mouse:
        return "mouse";
    case Device::Enter:
        return "Enter";
    case Device::PadA:
        return "pad A";
    case Device::Automation:
        return "automation click";
    }
    // Reached just for a value outside the enum. With no default case in the switch, a compiler
    // can still warn when a new device has no name.
    return "?";
}

// Gives each test a fresh folder and clean statics, and the helpers that set the focus and press a
// button. Games built within one test share `files`, so loops over devices reset the statics
// themselves.
class OverlayInput : public testing::Test
{
  protected:
    // Values such as CurrLevelIndex and CameraController::count are static and outlive a Game;
    // without a reset one test would start with what another left.
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }

    ui::EventSystem& Events(Game& game) { return ui::FindUiSystem(game.engine)->GetEventSystem(); }

    /// Gives the button at `path` the focus, as it has it when an overlay opens over it.
    void Focus(Game& game, const std::string& path)
    {
        auto* button = game.Object(path).GetComponent<ui::Button>();
        Events(game).SetSelected(button);
        // Checks that the focus was really taken, since a key press with no focus would prove
        // nothing. A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(Events(game).GetSelected(), button) << path;
    }

    /// Presses the button at `path` with `device` as a player would; Enter and pad A press whatever has the focus.
    void PressWith(Game& game, Device device, const std::string& path)
    {
        // The button is looked up for all devices, but Enter and pad A do not use it further: call
        // Focus first if they are meant to aim at it.
        auto* button = game.Object(path).GetComponent<ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        core::Input& input = game.engine.GetInput();
        switch (device)
        {
        case Device::Mouse:
        {
            // The click is aimed at the middle of the button on screen, so it goes to whatever
            // lies on top there.
            const ui::Rect rect = button->GetGameObject().GetComponent<ui::RectTransform>()->GetScreenRect();
            input.SetMousePosition(rect.Center());
            // Press and release are given a frame each, so the UI sees both as separate events.
            input.QueueMouseButton(0, true);
            game.Frames(1);
            input.QueueMouseButton(0, false);
            game.Frames(1);
            break;
        }
        case Device::Enter:
        case Device::PadA:
            // The same key has to be let go after the frame, or it would still be down for what
            // follows.
            device == Device::Enter ? input.QueueKey(core::Key::Return, true)
                                    : input.QueuePadButton(core::PadButton::A, true);
            game.Frames(1);
            device == Device::Enter ? input.QueueKey(core::Key::Return, false)
                                    : input.QueuePadButton(core::PadButton::A, false);
            game.Frames(1);
            break;
        case Device::Automation:
            // This case expects the click to be refused and a cover to be found, so PressWith fits
            // buttons under an overlay and would fail on a free one.
            EXPECT_FALSE(ui::ClickButton(game.engine, *button));
            EXPECT_NE(Events(game).FindCover(*button), nullptr) << "automation names what covers it";
            break;
        }
    }

    // Declared before `files`, which is built from its path: members are made in this order and
    // destroyed in the reverse one.
    sf::test::TempFolder folder;
    PlayerFiles files{folder.Path()};
};

// The tests loop over this list, so a new Device is not tried until it is added here.
constexpr Device kDevices[] = {Device::Mouse, Device::Enter, Device::PadA, Device::Automation};

TEST_F(OverlayInput, NothingUnderTheInterstitialCanBePressed)
{
    for (const Device device : kDevices)
    {
        SCOPED_TRACE(Name(device));
        // SetUp runs once for the whole test, not for each pass of the loop.
        ResetStatics();
        Game game(files);
        // Stored before the scene loads, so that the level screen finds it when it starts.
        game.Prefs().SetInt("Tank1", 5);
        game.Load("Levels1");
        game.Frames(1);
        // The screen's own advert is closed first, so the focus can be put on a level button as a
        // player would have it.
        game.CloseAdvert();
        game.Frames(1);
        Focus(game, "Canvas/Level3");
        // As after Restart or Next: an advert opens over the focused button.
        game.adverts->ShowInterstitial();
        // -1 is no level, so a press that got through would show as a changed index.
        state::GlobalScripts::CurrLevelIndex = -1;
        PressWith(game, device, "Canvas/Level3");
        // The press must neither start a level nor close the advert.
        EXPECT_TRUE(game.adverts->IsInterstitialShown());
        EXPECT_FALSE(game.Script<MissionSelection>().IsLoading());
        EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, -1);
    }
}

TEST_F(OverlayInput, NothingUnderADialogsBackdropCanBePressed)
{
    for (const Device device : kDevices)
    {
        SCOPED_TRACE(Name(device));
        ResetStatics();
        Game game(files);
        game.Load("MainMenu3");
        game.Frames(1);
        // The focus is set while the menu is still free, so it is left on Play when the panel
        // opens over it.
        Focus(game, "Canvas/Play");
        ASSERT_TRUE(core::Engine::CallOperation(game.Script<RateMoreApps>(), "RateUs", {}));
        PressWith(game, device, "Canvas/Play");
        // One more frame, so that a scene change started by a stray press would have time to show.
        game.Frames(1);
        EXPECT_EQ(game.Scene(), "MainMenu3");
        // The panel itself must also still be open: a click on its backdrop does not close it.
        EXPECT_TRUE(game.Shown("Canvas/RateUsPanel"));
    }
}

TEST_F(OverlayInput, NothingUnderALoadingPanelCanBePressed)
{
    for (const Device device : kDevices)
    {
        SCOPED_TRACE(Name(device));
        ResetStatics();
        Game game(files);
        game.Prefs().SetInt("Tank2", 5);
        game.Load("Levels2");
        game.Frames(1);
        game.CloseAdvert();
        game.Frames(1);
        Focus(game, "Canvas/Level4");
        // The first press is a real one: it brings up the loading panel and stores index 5.
        game.Press("MissionTwoSelection_KR41.OnBtnLevel1");
        ASSERT_TRUE(game.Shown("Canvas/Loading"));
        // A press that reached Level4 now would replace the 5 of the level already chosen.
        PressWith(game, device, "Canvas/Level4");
        EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 5) << "the level pressed first is the one that loads";
    }
}

// Follows the focus through the whole life of an advert: none of the keys work at first, then
// Close has the focus, then the level button has it again and Enter starts that level.
TEST_F(OverlayInput, TheInterstitialsCloseButtonTakesTheFocusAndGivesItBack)
{
    Game game(files);
    game.Prefs().SetInt("Tank1", 5);
    game.Load("Levels1");
    game.Frames(1);
    ui::Selectable* focusBefore = nullptr;
    // The close button waits a second; until then the keys press nothing.
    game.TapKey(core::Key::Return);
    // Enter must not fall through to the level button under the advert either.
    EXPECT_FALSE(game.Script<MissionSelection>().IsLoading());
    // Waits by asking the advert and not by counting frames, so the test does not depend on the
    // exact delay.
    while (!game.adverts->CanCloseInterstitial())
    {
        game.Frames(1);
    }
    // One frame more lets the focus move to the button that has just become usable.
    game.Frames(1);
    ui::Selectable* focused = Events(game).GetSelected();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->GetGameObject().GetPath(), "AdvertOverlay/Interstitial/Card/Close");
    // The ring is looked up in the persistent scene, where the advert's overlay lives, and not in
    // the level screen.
    EXPECT_TRUE(game.engine.GetPersistentScene()
                    .FindByPath("AdvertOverlay/Interstitial/Card/Close/FocusRing")
                    ->IsActiveInHierarchy())
        << "the player sees where Enter goes";
    game.TapKey(core::Key::Return);
    EXPECT_FALSE(game.adverts->IsInterstitialShown());
    focusBefore = Events(game).GetSelected();
    ASSERT_NE(focusBefore, nullptr) << "the screen's focus is back";
    EXPECT_EQ(focusBefore->GetGameObject().GetPath(), "Canvas/Level1");
    EXPECT_TRUE(game.Shown("Canvas/FocusRing"));
    // The same key now acts on the screen: Level1 has the focus, so level index 0 is loaded.
    game.TapKey(core::Key::Return);
    EXPECT_TRUE(game.Script<MissionSelection>().IsLoading());
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 0);
}

TEST_F(OverlayInput, ADoubleClickOnAcceptDoesNotPressTheMenuButtonUnderIt)
{
    Game game(files);
    game.Start();
    game.Seconds(0.5f);
    // The place is measured before the first click, because that click takes the panel away.
    const core::Vec2 accept =
        game.Object("Canvas/PrivacyPanel/Card/Accept").GetComponent<ui::RectTransform>()->GetScreenRect().Center();
    core::Input& input = game.engine.GetInput();
    input.SetMousePosition(accept);
    // The pointer stays where it is, so the second click lands on whatever the first one
    // uncovered.
    for (int click = 0; click < 2; ++click)
    {
        input.QueueMouseButton(0, true);
        game.Frames(1);
        input.QueueMouseButton(0, false);
        game.Frames(1);
    }
    EXPECT_EQ(game.Scene(), "MainMenu3");
    // Panels that a stray second click on the menu could have opened.
    for (const char* panel : {"Canvas/MoreAppsPanel", "Canvas/RateUsPanel", "Canvas/ExitDialog"})
    {
        EXPECT_FALSE(game.Shown(panel)) << panel;
    }
    EXPECT_TRUE(game.Shown("Canvas/Play"));
    EXPECT_FALSE(game.Shown("Canvas/PrivacyPanel")) << "the policy did not open either";
}

TEST_F(OverlayInput, AfterTheAdvertOverLevelCompleteEnterPressesNext)
{
    Game game(files);
    game.Load("The City 1");
    game.Frames(2);
    game.Press("GameDialogs_KR41.PlayGame");
    game.Frames(1);
    game.Press("startmission_KR41.StartMission");
    game.Frames(1);
    // Ends the mission in success directly, without playing it.
    game.Script<level::GameDialogs_KR41>().Dia_Success();
    game.Frames(1);
    ASSERT_TRUE(game.adverts->IsInterstitialShown());
    EXPECT_FALSE(game.Shown("Canvas/FocusRing")) << "no ring under the advert";
    game.CloseAdvert();
    game.Frames(1);
    ui::Selectable* focused = Events(game).GetSelected();
    ASSERT_NE(focused, nullptr);
    // The focus goes to NEXT by itself once the advert is gone; nothing in the test sets it.
    EXPECT_EQ(focused->GetGameObject().GetPath(), "Canvas/SuccessPanel/Card/NEXTButton");
    EXPECT_TRUE(game.Shown("Canvas/FocusRing"));
    game.TapKey(core::Key::Return);
    // NEXT stores index 1 and shows the loading panel, so both the choice and the load are
    // checked.
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 1);
    EXPECT_TRUE(game.Shown("Canvas/LoadingPanel"));
}

TEST_F(OverlayInput, EscapeOnThePausePanelResumes)
{
    Game game(files);
    game.Load("The City 1");
    game.Frames(2);
    game.Press("GameDialogs_KR41.PlayGame");
    game.Frames(1);
    game.Press("startmission_KR41.StartMission");
    game.Frames(1);
    game.Press("TimeController.Pasue");
    game.Frames(1);
    ASSERT_TRUE(game.Shown("Canvas/PausePanel"));
    // The pause stops game time, so Escape has to be handled while the time scale is 0.
    EXPECT_EQ(game.engine.GetTime().timeScale, 0.0f);
    game.TapKey(core::Key::Escape);
    EXPECT_FALSE(game.Shown("Canvas/PausePanel"));
    // Hiding the panel is not enough: without the scale back at 1 the level would stay frozen.
    EXPECT_EQ(game.engine.GetTime().timeScale, 1.0f);
}

// Escape and the pad's back, on their press, do what the open panel's Close or No button does.
struct BackCase
{
    // Shown in the trace, together with the key that was used.
    const char* name;
    std::function<void(Game&)> open;
    // True once the panel is gone and a part of the menu is back. It is also asked before the key
    // is pressed and must then be false, which shows that `open` worked.
    std::function<bool(Game&)> closed;
};

TEST_F(OverlayInput, BackKeyClosesTheOpenPanelAsItsCloseButtonDoes)
{
    const BackCase cases[] = {
        {"rating panel", [](Game& g) { g.Press("RateMoreApps.RateUs"); },
         [](Game& g) { return !g.Shown("Canvas/RateUsPanel") && g.Shown("Canvas/PromoIcon"); }},
        {"more games", [](Game& g) { g.Press("RateMoreApps.MoreApps"); },
         [](Game& g) { return !g.Shown("Canvas/MoreAppsPanel") && g.Shown("Canvas/PromoIcon"); }},
        {"privacy", [](Game& g) { g.Press("privacypolicy.OnPrivacyButtonClicked"); },
         [](Game& g) { return !g.Shown("Canvas/PrivacyPanel") && g.Shown("Canvas/Privacy"); }},
        {"exit dialog",
         [](Game& g)
         {
             // Exit brings up an advert as well; it is closed here, or the back key would go to
             // the advert and not to the dialog.
             g.Press("MainMenu_KR41.Exit");
             g.CloseAdvert();
         },
         [](Game& g)
         { return !g.Shown("Canvas/ExitDialog") && g.Shown("Canvas/Play") && !g.engine.IsQuitRequested(); }},
    };
    // PadButton::Count is no real button here: it marks the pass that uses Escape.
    for (const core::PadButton pad : {core::PadButton::Count, core::PadButton::Back})
    {
        for (const BackCase& row : cases)
        {
            SCOPED_TRACE(std::string(row.name) + (pad == core::PadButton::Back ? " by pad" : " by Escape"));
            ResetStatics();
            Game game(files);
            game.Load("MainMenu3");
            game.Frames(1);
            row.open(game);
            game.Frames(1);
            // Without this a panel that never opened would pass as closed.
            ASSERT_FALSE(row.closed(game));
            core::Input& input = game.engine.GetInput();
            // Just the press is queued, with no release, so a panel that waited for the key to
            // come up would fail the check after the next frame.
            pad == core::PadButton::Back ? input.QueuePadButton(pad, true) : input.QueueKey(core::Key::Escape, true);
            game.Frames(1);
            EXPECT_TRUE(row.closed(game)) << "closed on the press, before the release";
        }
    }
}

// Three presses of the same key have three results in turn: nothing while the advert cannot be
// closed, then the advert closes, then the screen goes back to the main menu.
TEST_F(OverlayInput, BackKeyUnderTheInterstitialClosesOnlyTheAdvert)
{
    Game game(files);
    game.Load("Levels3");
    game.Frames(1);
    ASSERT_TRUE(game.adverts->IsInterstitialShown());
    // Before its close button takes presses the key is spent on the advert: the screen below stays.
    game.TapKey(core::Key::Escape);
    EXPECT_EQ(game.Scene(), "Levels3");
    EXPECT_TRUE(game.adverts->IsInterstitialShown());
    // A second is enough for the advert's close button to start taking presses.
    game.Seconds(1.0f);
    game.TapKey(core::Key::Escape);
    EXPECT_FALSE(game.adverts->IsInterstitialShown());
    EXPECT_EQ(game.Scene(), "Levels3");
    // With the advert gone the key is the screen's back key again.
    game.TapKey(core::Key::Escape);
    EXPECT_EQ(game.Scene(), "MainMenu3");
}

TEST_F(OverlayInput, ShowroomButtonsStayUsableWhileTheCategoriesLoad)
{
    Game game(files);
    game.Load("vehicleSelection");
    game.Frames(1);
    game.Press("CameraController._Selected");
    game.Frames(1);
    // The loading panel has to be up, or the buttons would be reachable for no special reason.
    ASSERT_TRUE(game.Shown("Canvas/Loading"));
    for (const char* path : {"Canvas/Next", "Canvas/Previous", "Canvas/Back"})
    {
        auto* button = game.Object(path).GetComponent<ui::Button>();
        // Unlike on the level screens, this loading panel must not cover the buttons.
        EXPECT_TRUE(Events(game).IsReachable(*button)) << path;
    }
    game.Press("CameraController._next");
    // SetUp has reset the count, so one step on gives 1: the button not only can be reached but
    // still works.
    EXPECT_EQ(CameraController::count, 1);
}

TEST_F(OverlayInput, ARobotIndexOutsideTheViewsIsNotStored)
{
    Game game(files);
    game.Load("vehicleSelection");
    game.Frames(1);
    // A known value to compare with: if the selection were stored, the 1 would be overwritten.
    game.Prefs().SetInt("Robot", 1);
    // Set after the scene has loaded and right before the selection, so that 7 is the index the
    // selection sees.
    CameraController::count = 7;
    game.Press("CameraController._Selected");
    EXPECT_EQ(game.Prefs().GetInt("Robot"), 1);
}

} // namespace
} // namespace sf::frontend::test
