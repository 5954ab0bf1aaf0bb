/*
 * Runs a level screen from arrival to the load of the gameplay scene, with the differences between
 * categories taken from m_desc. Update re-reads the progress key, opens the entries and, once
 * m_loadCheck is set, moves the bar. The level handlers all end in PressLevel, which stores the
 * index, shows the panel and schedules OnLoading by name. The bar and the load are timed
 * separately: filling the bar does not trigger the scene.
 */
#include "frontend/mission_selection.h"

#include "engine/core/assert.h"
#include "engine/core/clock.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/preference_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/progress_keys.h"
#include "frontend/screen_services.h"
#include "platform/advert_service.h"
#include "state/global_scripts.h"
#include "state/level_index.h"

#include <fmt/format.h>

#include <cmath>

namespace sf::frontend
{

SF_DEFINE_CLASS(MissionSelection)

void MissionSelection::Describe(Builder& c)
{
    c.Operation("OnBtnLevel1", &MissionSelection::OnBtnLevel1);
    c.Operation("OnBtnLevel2", &MissionSelection::OnBtnLevel2);
    c.Operation("OnBtnLevel3", &MissionSelection::OnBtnLevel3);
    c.Operation("OnBtnLevel4", &MissionSelection::OnBtnLevel4);
    c.Operation("OnBtnLevel5", &MissionSelection::OnBtnLevel5);
    c.Operation("OnBtnLevel6", &MissionSelection::OnBtnLevel6);
    c.Operation("OnBtnBack", &MissionSelection::OnBtnBack);
    c.Operation("OnLoading", &MissionSelection::OnLoading);
    c.Field("loadingSlider", &MissionSelection::loadingSlider);
    c.Field("loadingText", &MissionSelection::loadingText);
    c.Field("loading", &MissionSelection::loading);
    c.Field("levelOpen", &MissionSelection::levelOpen);
    c.Field("levelsContent", &MissionSelection::levelsContent);
}

void MissionSelection::Start()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->ShowInterstitial();
        adverts->ShowBanner(platform::BannerPosition::Bottom);
    }
    ReadLevelOpen();
}

void MissionSelection::Update()
{
    // Read before OpenFirstEntries below, so the entries follow the key's value of this frame.
    ReadLevelOpen();
    if (m_loadCheck)
    {
        if (ui::Slider* bar = loadingSlider.Get())
        {
            // In this order, in single precision: 0.13 of the bar per second.
            bar->SetValue(bar->GetValue() + Time().deltaTime * 0.1f * 1.3f);
            if (ui::Text* label = loadingText.Get())
            {
                // The bar's 0..1 becomes a whole percentage: 0.456 shows as 46%.
                label->SetText(fmt::format("<size=35>{:.0f}%</size>", std::round(bar->GetValue() * 100.0f)));
            }
        }
    }
    // The 1 picks the second child as the lock overlay; the category screen passes 0.
    OpenFirstEntries(levelsContent, levelOpen, 1);
    // The back key (Escape or the pad's Back, both on the press); an open advert takes it first.
    if (m_desc.backKeyToMenu && GetInput().IsActionPressed(core::kActionBack))
    {
        PlayClick(*this, buttonSound);
        GetEngine().LoadScene(kMainMenuScene);
    }
}

void MissionSelection::ReadLevelOpen()
{
    levelOpen = NormaliseProgressKey(GetEngine().GetPrefs(), state::CategoryKey(m_desc.category), kMaxOpenLevels);
}

void MissionSelection::PressLevel(int levelIndex)
{
    // The gameplay scene indexes its tables of twenty with this value: a binding outside them is refused.
    SF_FAIL_IF(!state::IsValidLevel(levelIndex), "frontend.level-index");
    PlayClick(*this, buttonSound);
    // OnLoading passes only a scene name, so the chosen level travels in this static.
    state::GlobalScripts::CurrLevelIndex = levelIndex;
    SetObjectActive(loading, true);
    // Called by name, so renaming the method means changing this string too. From an empty bar, 8
    // seconds at 0.13 give 1.04, so the bar is full at about 7.7 seconds, just before the load.
    Invoke("OnLoading", kLevelLoadDelay);
    m_loadCheck = true;
}

void MissionSelection::OnBtnLevel1()
{
    // Buttons count levels from 1, the global index from 0: in category 3 this gives 5 * 2 + 0 =
    // 10.
    PressLevel(GlobalLevelIndex(m_desc.category, 1));
}

void MissionSelection::OnBtnLevel2()
{
    PressLevel(GlobalLevelIndex(m_desc.category, 2));
}

void MissionSelection::OnBtnLevel3()
{
    PressLevel(GlobalLevelIndex(m_desc.category, 3));
}

void MissionSelection::OnBtnLevel4()
{
    PressLevel(GlobalLevelIndex(m_desc.category, 4));
}

void MissionSelection::OnBtnLevel5()
{
    PressLevel(GlobalLevelIndex(m_desc.category, 5));
}

void MissionSelection::OnBtnLevel6()
{
    // Every screen's sixth button starts the first level of category 2.
    PressLevel(GlobalLevelIndex(2, 1));
}

void MissionSelection::OnBtnBack()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->ShowInterstitial();
    }
    PlayClick(*this, buttonSound);
    // With backToPrevious the target depends on this scene's own number; otherwise it is a fixed
    // scene.
    GetEngine().LoadScene(m_desc.backToPrevious ? CurrentSceneNumber(GetEngine()) - 1 : kCategoryScene);
}

void MissionSelection::OnLoading()
{
    GetEngine().LoadScene(kGameplaySceneName);
}

} // namespace sf::frontend
