/*
 * Keeps the category screen in step with the saved progress: each frame re-reads the open count
 * from the preferences and then opens that many entries, so a changed key shows without reloading
 * the scene. Awake fills the count before Start makes the first pass over the entries. The button
 * handlers ask the engine for a scene or swap the screen for the loading panel.
 */
#include "frontend/level_selection_kr41.h"

#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "frontend/progress_keys.h"
#include "frontend/screen_services.h"
#include "platform/advert_service.h"
#include "state/level_index.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(LevelSelection_KR41)

void LevelSelection_KR41::Describe(Builder& c)
{
    c.Operation("ChangeScene", &LevelSelection_KR41::ChangeScene);
    c.Operation("OnLoading", &LevelSelection_KR41::OnLoading);
    c.Operation("OnBtnBack", &LevelSelection_KR41::OnBtnBack);
    c.Field("loading", &LevelSelection_KR41::loading);
    c.Field("bg", &LevelSelection_KR41::bg);
    c.Field("scroll", &LevelSelection_KR41::scroll);
    c.Field("btns", &LevelSelection_KR41::btns);
    c.Field("levelsContent", &LevelSelection_KR41::levelsContent);
    c.Field("levelOpen", &LevelSelection_KR41::levelOpen);
    c.Static("levelLoaded", &LevelSelection_KR41::levelLoaded);
    c.Static("levelloadedNo", &LevelSelection_KR41::levelloadedNo);
}

void LevelSelection_KR41::Awake()
{
    ReadLevelOpen();
}

void LevelSelection_KR41::Start()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->HideBanner();
        adverts->ShowBanner(platform::BannerPosition::Bottom);
    }
    OpenCategories();
}

void LevelSelection_KR41::Update()
{
    ReadLevelOpen();
    OpenCategories();
}

void LevelSelection_KR41::ReadLevelOpen()
{
    levelOpen = NormaliseProgressKey(GetEngine().GetPrefs(), state::kKeyLevelOpen, kMaxOpenCategories);
}

void LevelSelection_KR41::OpenCategories()
{
    // The 0 picks the first child as the lock overlay; the level screens pass 1.
    OpenFirstEntries(levelsContent, levelOpen, 0);
}

void LevelSelection_KR41::ChangeScene(std::string sceneName)
{
    PlayClick(*this, buttonSound);
    // The name is moved out of the parameter, so the load below has to read levelLoaded, not
    // sceneName.
    levelLoaded = std::move(sceneName);
    GetEngine().LoadScene(levelLoaded);
}

void LevelSelection_KR41::OnLoading()
{
    SetObjectActive(loading, true);
    SetObjectActive(bg, false);
    SetObjectActive(scroll, false);
    SetObjectActive(btns, false);
}

void LevelSelection_KR41::OnBtnBack()
{
    PlayClick(*this, buttonSound);
    // Relative to the running scene: from 3 this loads 2, so renumbering the scenes changes the
    // target.
    GetEngine().LoadScene(CurrentSceneNumber(GetEngine()) - 1);
}

} // namespace sf::frontend
