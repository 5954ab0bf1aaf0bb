// The small menu scripts on their own objects: the picture cycle, the pop-up, the privacy view and the panels'
// toggles; and the keyboard reaching a button without the mouse.

#include "frontend_game.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "frontend/pop_up.h"
#include "frontend/privacypolicy.h"
#include "frontend/rate_more_apps.h"
#include "frontend/show_banner.h"
#include "frontend/sprite_change.h"
#include "platform/recording_advert_service.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sf::frontend::test
{
namespace
{

// A bare engine for trying one script at a time, without the player's files, adverts or scenes
// that Game brings. A test makes its objects, wires the script's public fields by hand and runs
// frames with Seconds. The engine holds the objects, so references to them must not outlive the
// Bench.
struct Bench
{
    Bench()
    {
        // The set names what is left out, so of the engine modules just Ui is installed.
        modules::InstallEngineModules(engine, {.leftOut = modules::ModuleSet::AllExcept({modules::Module::Ui})});
        // The scene builds nothing: it is there so that there is an active scene for the objects
        // the tests create.
        engine.RegisterScene("Bench", [](core::SceneBuild&) {});
        SF_ASSERT(engine.LoadSceneNow("Bench"), "the bench scene loads");
    }
    // The active flag is set before the caller adds any component, so a script put on an inactive
    // object does not see an activation until the test switches the object on.
    core::GameObject& Make(const std::string& name, bool active = true)
    {
        core::GameObject& object = engine.CreateObject(name);
        object.SetActive(active);
        return object;
    }
    // Runs whole frames and drops the fraction: 3.9 s is 249.6 frames, so 249 run, and 0.1 s gives
    // 6. Keep checks more than a frame away from the moment they test.
    void Seconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * kFramesPerSecond); ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    core::Engine engine;
};

TEST(SpriteChange, SetsAPictureEveryFourSeconds)
{
    Bench bench;
    core::GameObject& icon = bench.Make("Icon");
    auto* image = icon.AddComponent<ui::Image>();
    auto* change = icon.AddComponent<SpriteChange>();
    // With a single picture the draw has one possible result, so the test is about timing alone.
    change->Sprites = {{.name = "only"}};
    bench.Seconds(3.9f);
    EXPECT_TRUE(image->GetSprite().IsEmpty());
    // 249 + 12 = 261 frames, just past the 256 that make four seconds.
    bench.Seconds(0.2f);
    EXPECT_EQ(image->GetSprite().name, "only");
    // The waits started meanwhile were stopped: the next change comes four seconds on, not in the next frame.
    image->SetSprite({});
    // 243 more frames make 504 in all, short of the second change at about 512; the 19 after them
    // reach 523.
    bench.Seconds(3.8f);
    EXPECT_TRUE(image->GetSprite().IsEmpty());
    bench.Seconds(0.3f);
    EXPECT_EQ(image->GetSprite().name, "only");
}

TEST(SpriteChange, DrawsFromTheWholeSetAndStopsWhenSwitchedOff)
{
    Bench bench;
    core::GameObject& icon = bench.Make("Icon");
    auto* image = icon.AddComponent<ui::Image>();
    auto* change = icon.AddComponent<SpriteChange>();
    change->Sprites = {{.name = "a"}, {.name = "b"}, {.name = "c"}};
    bool seen[3] = {false, false, false};
    // Thirty draws make a missed picture very unlikely: with even odds, about one run in 60,000.
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        // 262 frames overrun the four-second wait by about 6, so even after 30 cycles the drift of
        // some 180 frames is less than one wait, and each cycle sees one change.
        bench.Seconds(4.1f);
        ASSERT_GE(change->GetNumber(), 0);
        ASSERT_LT(change->GetNumber(), 3);
        EXPECT_EQ(image->GetSprite().name, change->Sprites[static_cast<size_t>(change->GetNumber())].name);
        seen[change->GetNumber()] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

    icon.SetActive(false);
    image->SetSprite({});
    // The last wait is already well over two seconds old here. Had it run on while the object was
    // off, or merely paused, a picture would appear before the two seconds below are over.
    bench.Seconds(3.0f);
    icon.SetActive(true);
    bench.Seconds(2.0f);
    // Switching on again starts the wait afresh.
    EXPECT_TRUE(image->GetSprite().IsEmpty());
}

TEST(ShowBanner, AsksForABottomBannerOnStart)
{
    Bench bench;
    auto& adverts = bench.engine.AddSubsystem(std::make_unique<platform::RecordingAdvertService>());
    bench.Make("Banner").AddComponent<ShowBanner>();
    // Adding the component asks for nothing yet; the request comes once frames run.
    EXPECT_TRUE(adverts.GetCalls().empty());
    bench.Seconds(0.1f);
    // Comparing the whole list also proves that the six frames made one request and not one each.
    EXPECT_EQ(adverts.GetCalls(), std::vector<std::string>{"banner-show bottom"});
}

TEST(PopUp, ShowsThePanelWithItsMessageOnEveryActivation)
{
    Bench bench;
    core::GameObject& panel = bench.Make("Panel", false);
    auto* label = panel.AddComponent<ui::Text>();
    // Inactive at first, so that the panel, label and message are in place before the activation
    // that uses them.
    core::GameObject& trigger = bench.Make("Trigger", false);
    auto* popUp = trigger.AddComponent<PopUp>();
    popUp->pop_up_panel = &panel;
    popUp->pop_up_text = label;
    popUp->text_to_show = "Level unlocked";

    trigger.SetActive(true);
    EXPECT_TRUE(panel.IsActiveSelf());
    EXPECT_EQ(label->GetText(), "Level unlocked");
    // Switching the trigger off does not take the panel down; it has to be closed separately, as
    // below.
    trigger.SetActive(false);
    EXPECT_TRUE(panel.IsActiveSelf());

    panel.SetActive(false);
    // The message is read at each activation, so a text changed in between shows the next time.
    popUp->text_to_show = "Again";
    trigger.SetActive(true);
    EXPECT_TRUE(panel.IsActiveSelf());
    EXPECT_EQ(label->GetText(), "Again");
}

TEST(RateMoreApps, EnableMenuTwiceLeavesThePanelAsItWas)
{
    Bench bench;
    core::GameObject& host = bench.Make("Host");
    auto* panels = host.AddComponent<RateMoreApps>();
    core::GameObject& menu = bench.Make("Menu", false);
    panels->EnableMenu(&menu);
    EXPECT_TRUE(menu.IsActiveSelf());
    panels->EnableMenu(&menu);
    EXPECT_FALSE(menu.IsActiveSelf());
    // Its own flag counts, not whether a parent shows it.
    core::GameObject& parent = bench.Make("Parent", false);
    core::GameObject& child = bench.engine.GetActiveScene().CreateObject("Child", &parent.GetTransform());
    panels->EnableMenu(&child);
    EXPECT_FALSE(child.IsActiveSelf());
}

TEST(RateMoreApps, ShopShowsAndNoHidesTheVideoOffer)
{
    Bench bench;
    auto* panels = bench.Make("Host").AddComponent<RateMoreApps>();
    core::GameObject& offer = bench.Make("WatchVideo", false);
    panels->WatchVideo = &offer;
    panels->shop();
    EXPECT_TRUE(offer.IsActiveSelf());
    panels->No();
    EXPECT_FALSE(offer.IsActiveSelf());
}

// The icons' delay is not cancelled by OnCancel. They are still hidden after 32 frames and shown
// after 76, which puts the delay between 0.5 and about 1.19 seconds.
TEST(RateMoreApps, IconsStillFollowWhenThePanelClosedEarly)
{
    Bench bench;
    core::GameObject& host = bench.Make("Host");
    auto* panels = host.AddComponent<RateMoreApps>();
    core::GameObject& panel = bench.Make("Panel", false);
    core::GameObject& icon = bench.Make("Icon", false);
    panels->MoreAppsPanel = &panel;
    panels->adiconsmoreapps = {&icon};
    panels->MoreApps();
    bench.Seconds(0.5f);
    panels->OnCancel();
    EXPECT_FALSE(panel.IsActiveSelf());
    EXPECT_FALSE(icon.IsActiveSelf());
    bench.Seconds(0.7f);
    EXPECT_TRUE(icon.IsActiveSelf());
}

TEST(PrivacyPolicy, OpensAndClosesTheView)
{
    Bench bench;
    core::GameObject& host = bench.Make("Host");
    auto* policy = host.AddComponent<privacypolicy>();
    core::GameObject& view = bench.Make("View", false);
    core::GameObject& cross = bench.Make("Cross", false);
    core::GameObject& open = bench.Make("Open");
    policy->scrollview = &view;
    policy->crossbt = &cross;
    policy->privacyButton = &open;
    policy->OnPrivacyButtonClicked();
    EXPECT_TRUE(view.IsActiveSelf() && cross.IsActiveSelf());
    EXPECT_FALSE(open.IsActiveSelf());
    policy->OnExitButtonClicked();
    // False only when both are hidden, so one left open fails the test.
    EXPECT_FALSE(view.IsActiveSelf() || cross.IsActiveSelf());
    EXPECT_TRUE(open.IsActiveSelf());
}

TEST(FrontEndKeyboard, TabAndEnterPressTheAcceptButton)
{
    // The statics outlive a Game, so they are reset before the run and again after it for
    // whichever test comes next.
    ResetStatics();
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    // Declared after the folder and the files because its destructor saves the storage through
    // them; locals are destroyed in reverse order.
    Game game(files);
    game.Start();
    game.Frames(1);
    game.TapKey(core::Key::Tab);
    game.TapKey(core::Key::Return);
    game.Frames(1);
    EXPECT_EQ(game.Scene(), "MainMenu3");
    ResetStatics();
}

TEST(FrontEndKeyboard, FocusStartsOnTheMenuAndMovesIntoAnOpeningPanel)
{
    ResetStatics();
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    Game game(files);
    game.Load("MainMenu3");
    game.Frames(2);
    ui::EventSystem& events = game.engine.GetSubsystem<ui::UiSystem>()->GetEventSystem();
    ASSERT_NE(events.GetSelected(), nullptr);
    EXPECT_EQ(events.GetSelected()->GetGameObject().GetName(), "Play");
    game.TapKey(core::Key::Down);
    EXPECT_EQ(events.GetSelected()->GetGameObject().GetName(), "RateUs");
    // The ring frames it, a little outside its edges.
    ASSERT_TRUE(game.Shown("Canvas/FocusRing"));
    const ui::Rect ring = game.Object("Canvas/FocusRing").GetComponent<ui::RectTransform>()->GetScreenRect();
    const ui::Rect rate = game.Object("Canvas/RateUs").GetComponent<ui::RectTransform>()->GetScreenRect();
    // The ring stands 6 units out on each side, so its origin moves by 6 while its width and
    // height grow by 12: a button 100 wide gets a ring 112 wide.
    EXPECT_NEAR(ring.x, rate.x - 6.0f, 0.5f);
    EXPECT_NEAR(ring.y, rate.y - 6.0f, 0.5f);
    EXPECT_NEAR(ring.width, rate.width + 12.0f, 0.5f);
    EXPECT_NEAR(ring.height, rate.height + 12.0f, 0.5f);
    game.TapKey(core::Key::Return);
    ASSERT_TRUE(game.Shown("Canvas/RateUsPanel"));
    // Opening the panel moves the selection into it, so the next arrow key starts from the first
    // star and not from the menu behind.
    EXPECT_EQ(events.GetSelected()->GetGameObject().GetName(), "Star1");
    game.TapKey(core::Key::Right);
    game.TapKey(core::Key::Return);
    // One step right from Star1 is Star2; pressing it fills that star and leaves the third empty.
    EXPECT_TRUE(game.Shown("Canvas/RateUsPanel/Card/Star2/Filled"));
    EXPECT_FALSE(game.Shown("Canvas/RateUsPanel/Card/Star3/Filled"));
    ResetStatics();
}

TEST(FrontEndKeyboard, ArrowsAndEnterStartALevel)
{
    ResetStatics();
    sf::test::TempFolder folder;
    PlayerFiles files(folder.Path());
    Game game(files);
    // Stored before the scene loads, so that the level screen opens with level 3 available and
    // level 4 locked.
    game.Prefs().SetInt("Tank2", 3);
    game.Load("Levels2");
    // The screen opens under an interstitial: the keyboard reaches its close button once it can be pressed.
    game.Frames(70);
    game.TapKey(core::Key::Return);
    game.Frames(2);
    // Two steps from the first level lead to the third.
    game.TapKey(core::Key::Right);
    game.TapKey(core::Key::Right);
    // Level 4 is locked: the focus stays on level 3.
    game.TapKey(core::Key::Right);
    game.TapKey(core::Key::Return);
    EXPECT_EQ(state::GlobalScripts::CurrLevelIndex, 7);
    EXPECT_TRUE(game.Shown("Canvas/Loading"));
    ResetStatics();
}

} // namespace
} // namespace sf::frontend::test
