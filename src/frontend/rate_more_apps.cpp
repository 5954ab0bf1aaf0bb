/*
 * Handles the menu's buttons by switching panels, opening web pages through the platform service,
 * loading scenes and asking the engine to quit. Adicon ties the two promotional panels together:
 * RateUs and MoreApps hide it, and OnReset and OnCancel show it again. In the rating panel
 * ActivateStars decides between thanks and the submit button, and OnSubmit then opens the rating
 * page.
 */
#include "frontend/rate_more_apps.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "frontend/screen_services.h"
#include "platform/web_pages.h"

#include <algorithm>

namespace sf::frontend
{

SF_DEFINE_CLASS(RateMoreApps)

void RateMoreApps::Describe(Builder& c)
{
    c.Operation("RateUs", &RateMoreApps::RateUs);
    c.Operation("ActivateStars", &RateMoreApps::ActivateStars);
    c.Operation("OnSubmit", &RateMoreApps::OnSubmit);
    c.Operation("OnReset", &RateMoreApps::OnReset);
    c.Operation("MoreApps", &RateMoreApps::MoreApps);
    c.Operation("icon", &RateMoreApps::icon);
    c.Operation("OnCancel", &RateMoreApps::OnCancel);
    c.Operation("OnMoreAppsPanel", &RateMoreApps::OnMoreAppsPanel);
    c.Operation("shop", &RateMoreApps::shop);
    c.Operation("No", &RateMoreApps::No);
    c.Operation("EnableMenu", &RateMoreApps::EnableMenu);
    c.Operation("Play", &RateMoreApps::Play);
    c.Operation("OnSpinWheel", &RateMoreApps::OnSpinWheel);
    c.Operation("YesExit", &RateMoreApps::YesExit);
    c.Field("MoreAppsPanel", &RateMoreApps::MoreAppsPanel);
    c.Field("adiconsmoreapps", &RateMoreApps::adiconsmoreapps);
    c.Field("RateUsPanel", &RateMoreApps::RateUsPanel);
    c.Field("EmptyStars", &RateMoreApps::EmptyStars);
    c.Field("FilledStars", &RateMoreApps::FilledStars);
    c.Field("submitButton", &RateMoreApps::submitButton);
    c.Field("ThanksText", &RateMoreApps::ThanksText);
    c.Field("Adicon", &RateMoreApps::Adicon);
    c.Field("WatchVideo", &RateMoreApps::WatchVideo);
    c.Field("loadingpanel", &RateMoreApps::loadingpanel);
    c.Field("Gamesounds", &RateMoreApps::Gamesounds);
    c.Static("PPolicy", &RateMoreApps::PPolicy);
}

namespace
{

void SetAllActive(const std::vector<core::Ref<core::GameObject>>& objects, bool active)
{
    for (const core::Ref<core::GameObject>& object : objects)
    {
        SetObjectActive(object, active);
    }
}

void OpenPage(const core::Engine& engine, platform::WebPage page)
{
    // A refused address or a failed opener is logged and shown on screen by the service itself.
    if (platform::WebPageService* pages = platform::FindWebPageService(engine))
    {
        (void)pages->Open(page);
    }
}

} // namespace

void RateMoreApps::RateUs()
{
    SetObjectActive(RateUsPanel, true);
    SetObjectActive(Adicon, false);
}

void RateMoreApps::ActivateStars(int i)
{
    // Starts from a blank state on each click, so going from five stars down to two leaves no old
    // star lit.
    SetObjectActive(submitButton, false);
    SetObjectActive(ThanksText, false);
    SetAllActive(FilledStars, false);
    // Must return before the cast below: -2 as a size_t is huge and would light every star.
    if (i < 0)
    {
        SetObjectActive(ThanksText, true);
        return;
    }
    // A binding past the last star fills them all rather than reading beyond the list.
    const size_t filled = std::min(static_cast<size_t>(i) + 1, FilledStars.size());
    for (size_t star = 0; star < filled; ++star)
    {
        SetObjectActive(FilledStars[star], true);
    }
    // The index counts from 0. Index 2 lights three stars and shows the thanks; index 3 lights
    // four and offers the submit button.
    SetObjectActive(i >= 3 ? submitButton : ThanksText, true);
}

void RateMoreApps::OnSubmit()
{
    OpenPage(GetEngine(), platform::WebPage::Rating);
}

void RateMoreApps::OnReset()
{
    SetAllActive(EmptyStars, true);
    SetAllActive(FilledStars, false);
    SetObjectActive(submitButton, false);
    SetObjectActive(ThanksText, false);
    SetObjectActive(Adicon, true);
}

void RateMoreApps::MoreApps()
{
    SetObjectActive(MoreAppsPanel, true);
    SetObjectActive(Adicon, false);
    // The icons appear after a delay, through icon; the string has to match that operation's name,
    // which the compiler does not check.
    Invoke("icon", kMoreAppsIconDelay);
}

void RateMoreApps::icon()
{
    SetAllActive(adiconsmoreapps, true);
}

void RateMoreApps::OnCancel()
{
    SetObjectActive(MoreAppsPanel, false);
    SetObjectActive(Adicon, true);
    SetAllActive(adiconsmoreapps, false);
}

void RateMoreApps::OnMoreAppsPanel()
{
    OpenPage(GetEngine(), platform::WebPage::Developer);
}

void RateMoreApps::shop()
{
    SetObjectActive(WatchVideo, true);
}

void RateMoreApps::No()
{
    SetObjectActive(WatchVideo, false);
}

void RateMoreApps::EnableMenu(core::Ref<core::GameObject> menu)
{
    if (core::GameObject* target = menu.Get())
    {
        // Flips the object's own flag, so one button can both open and close a menu.
        target->SetActive(!target->IsActiveSelf());
    }
}

void RateMoreApps::Play()
{
    // The loading panel is shown and the sound muted before the scene load is requested.
    SetObjectActive(loadingpanel, true);
    if (audio::AudioSource* sounds = Gamesounds.Get())
    {
        sounds->volume = 0.0f;
    }
    GetEngine().LoadScene(kShowroomSceneName);
}

void RateMoreApps::OnSpinWheel()
{
    GetEngine().LoadScene(kMainMenuScene);
}

void RateMoreApps::YesExit()
{
    GetEngine().RequestQuit();
}

} // namespace sf::frontend
