/*
 * Handles the main menu's buttons and its exit dialog. Start asks for the banner; after that
 * nothing runs per frame, and the handlers act on presses bound through the names registered in
 * Describe. Exit and ButtonNo are a pair: one raises the dialog and hides the menu buttons, the
 * other undoes both through the same helper. Scene changes and quitting are left to the engine.
 */
#include "frontend/main_menu_kr41.h"

#include "engine/core/engine.h"
#include "frontend/screen_services.h"
#include "platform/advert_service.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(MainMenu_KR41)

void MainMenu_KR41::Describe(Builder& c)
{
    c.Operation("Play", &MainMenu_KR41::Play);
    c.Operation("MoreApps", &MainMenu_KR41::MoreApps);
    c.Operation("FeedBack", &MainMenu_KR41::FeedBack);
    c.Operation("Exit", &MainMenu_KR41::Exit);
    c.Operation("ButtonYes", &MainMenu_KR41::ButtonYes);
    c.Operation("ButtonNo", &MainMenu_KR41::ButtonNo);
    c.Field("dialogexit", &MainMenu_KR41::dialogexit);
    c.Field("play", &MainMenu_KR41::play);
    c.Field("moreapps", &MainMenu_KR41::moreapps);
    c.Field("feedback", &MainMenu_KR41::feedback);
    c.Field("exitbt", &MainMenu_KR41::exitbt);
    c.Field("miniadicon", &MainMenu_KR41::miniadicon);
    c.Static("ads", &MainMenu_KR41::ads);
    c.Static("mainmenufirst", &MainMenu_KR41::mainmenufirst);
    c.Static("adsalternative", &MainMenu_KR41::adsalternative);
}

void MainMenu_KR41::Start()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->ShowBanner(platform::BannerPosition::Top);
    }
}

void MainMenu_KR41::Play()
{
    PlayClick(*this, buttonSound);
    // Relative to the running scene: from scene 1 this loads 2, so the target follows the scene
    // order.
    GetEngine().LoadScene(CurrentSceneNumber(GetEngine()) + 1);
}

void MainMenu_KR41::MoreApps()
{
    PlayClick(*this, buttonSound);
}

void MainMenu_KR41::FeedBack()
{
    PlayClick(*this, buttonSound);
}

void MainMenu_KR41::Exit()
{
    // Without an advert service the dialog still opens.
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->ShowInterstitial();
    }
    PlayClick(*this, buttonSound);
    SetObjectActive(dialogexit, true);
    SetMenuButtonsActive(false);
}

void MainMenu_KR41::ButtonYes()
{
    PlayClick(*this, buttonSound);
    GetEngine().RequestQuit();
}

void MainMenu_KR41::ButtonNo()
{
    PlayClick(*this, buttonSound);
    SetObjectActive(dialogexit, false);
    SetMenuButtonsActive(true);
}

// Shared by Exit and ButtonNo so that both switch the same set: whatever one hides, the other
// brings back.
void MainMenu_KR41::SetMenuButtonsActive(bool active)
{
    // The more-games button stays as it is: it shows behind the dialog.
    SetObjectActive(play, active);
    SetObjectActive(feedback, active);
    SetObjectActive(exitbt, active);
    SetObjectActive(miniadicon, active);
}

} // namespace sf::frontend
