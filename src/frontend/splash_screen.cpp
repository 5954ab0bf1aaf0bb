#include "frontend/splash_screen.h"

#include "engine/core/engine.h"
#include "frontend/screen_services.h"
#include "platform/advert_service.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(SplashScreen)

void SplashScreen::Describe(Builder& c)
{
    c.Operation("SetUserConsent", &SplashScreen::SetUserConsent);
    c.Operation("LoadMainMenu", &SplashScreen::LoadMainMenu);
    c.Field("privacyPanel", &SplashScreen::privacyPanel);
}

namespace
{

// Without an advertising service there is nothing to consent to: the splash simply moves on.
bool ConsentGiven(const core::Engine& engine)
{
    platform::AdvertService* adverts = Adverts(engine);
    return adverts == nullptr || adverts->GetConsent();
}

} // namespace

void SplashScreen::Start()
{
    const bool consent = ConsentGiven(GetEngine());
    if (core::GameObject* panel = privacyPanel.Get())
    {
        panel->SetActive(!consent);
    }
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->ShowBanner(platform::BannerPosition::Top);
    }
}

void SplashScreen::Update()
{
    // Asked again every frame, and every frame that finds consent schedules the menu: the first of those calls
    // wins, three seconds after the first frame with consent.
    if (ConsentGiven(GetEngine()))
    {
        Invoke("LoadMainMenu", kSplashSeconds);
    }
}

void SplashScreen::SetUserConsent()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->SetConsent(true);
    }
    if (core::GameObject* panel = privacyPanel.Get())
    {
        panel->SetActive(false);
    }
    GetEngine().LoadScene(kMainMenuScene);
}

void SplashScreen::LoadMainMenu()
{
    GetEngine().LoadScene(kMainMenuScene);
}

} // namespace sf::frontend
