#include "level/game_dialogs_kr41.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "level/level_unlock.h"
#include "platform/advert_service.h"
#include "state/global_scripts.h"
#include "state/level_index.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace sf::level
{
namespace
{

using Mission = state::StartMissionStatics;
using Timer = state::TimeControllerStatics;

} // namespace

SF_DEFINE_CLASS(GameDialogs_KR41)

void GameDialogs_KR41::Describe(Builder& c)
{
    c.Operation("Dia_Success", &GameDialogs_KR41::Dia_Success);
    c.Operation("Dia_Failed", &GameDialogs_KR41::Dia_Failed);
    c.Operation("Dia_TimesUp", &GameDialogs_KR41::Dia_TimesUp);
    c.Operation("Dia_GameOver", &GameDialogs_KR41::Dia_GameOver);
    c.Operation("Dia_Paused", &GameDialogs_KR41::Dia_Paused);
    c.Operation("Btn_Resume", &GameDialogs_KR41::Btn_Resume);
    c.Operation("Btn_Restart", &GameDialogs_KR41::Btn_Restart);
    c.Operation("Btn_Next", &GameDialogs_KR41::Btn_Next);
    c.Operation("Btn_Main", &GameDialogs_KR41::Btn_Main);
    c.Operation("GameResume", &GameDialogs_KR41::GameResume);
    c.Operation("cross", &GameDialogs_KR41::cross);
    c.Operation("Nitrocross", &GameDialogs_KR41::Nitrocross);
    c.Operation("PlayGame", &GameDialogs_KR41::PlayGame);
    c.Operation("Showinteradd", &GameDialogs_KR41::Showinteradd);
    c.Operation("ClearUI", &GameDialogs_KR41::ClearUI);
    c.Operation("ShowUI", &GameDialogs_KR41::ShowUI);
    c.Operation("SceneLoad", &GameDialogs_KR41::SceneLoad);
    c.Operation("TimeNormilization", &GameDialogs_KR41::TimeNormilization);

    c.Field("DirectionPanal", &GameDialogs_KR41::DirectionPanal);
    c.Field("DialogMission", &GameDialogs_KR41::DialogMission);
    c.Field("LoadingPanel", &GameDialogs_KR41::LoadingPanel);
    c.Field("success", &GameDialogs_KR41::success);
    c.Field("DiagetHealth", &GameDialogs_KR41::DiagetHealth);
    c.Field("GetMoreNitros", &GameDialogs_KR41::GetMoreNitros);
    c.Field("failed", &GameDialogs_KR41::failed);
    c.Field("timesup", &GameDialogs_KR41::timesup);
    c.Field("gameover", &GameDialogs_KR41::gameover);
    c.Field("paused", &GameDialogs_KR41::paused);
    c.Field("timebg", &GameDialogs_KR41::timebg);
    c.Field("GameControls", &GameDialogs_KR41::GameControls);
    c.Field("vehiclecanvas", &GameDialogs_KR41::vehiclecanvas);
    c.Field("btn_Paused", &GameDialogs_KR41::btn_Paused);
    c.Field("zoomSprite", &GameDialogs_KR41::zoomSprite);
    c.Field("finalTime", &GameDialogs_KR41::finalTime);
    c.Field("maxBullets", &GameDialogs_KR41::maxBullets);
    c.Field("maxMissiles", &GameDialogs_KR41::maxMissiles);
    c.Field("diaCalled", &GameDialogs_KR41::diaCalled);
    c.Field("mtime", &GameDialogs_KR41::mtime);
    c.Field("timeGame", &GameDialogs_KR41::timeGame);
    c.Field("Cross", &GameDialogs_KR41::Cross);
    c.Field("levelnumber", &GameDialogs_KR41::levelnumber);
    c.Field("LeftJoyStick", &GameDialogs_KR41::LeftJoyStick);
    c.Field("TotalReward", &GameDialogs_KR41::TotalReward);
    c.Field("TotalCoins", &GameDialogs_KR41::TotalCoins);
    c.Field("NoofMissileText", &GameDialogs_KR41::NoofMissileText);
    c.Field("NoOfBulletsText", &GameDialogs_KR41::NoOfBulletsText);
    c.Field("uiTime", &GameDialogs_KR41::uiTime);
    c.Field("CurrentCoins", &GameDialogs_KR41::CurrentCoins);
    c.Field("ZoomFOVLists", &GameDialogs_KR41::ZoomFOVLists);
    c.Field("IndexZoom", &GameDialogs_KR41::IndexZoom);
    c.Field("zoomScroll", &GameDialogs_KR41::zoomScroll);
    c.Field("zoomCamera", &GameDialogs_KR41::zoomCamera);
    c.Field("bulletBtn", &GameDialogs_KR41::bulletBtn);
    c.Field("missilesBtn", &GameDialogs_KR41::missilesBtn);
    c.Field("MiniMapCamera", &GameDialogs_KR41::MiniMapCamera);
    c.Field("enemies", &GameDialogs_KR41::enemies);
    c.Field("enemiesCanvas", &GameDialogs_KR41::enemiesCanvas);

    c.Static("isGameOver", &GameDialogs_KR41::isGameOver);
    c.Static("ads", &GameDialogs_KR41::ads);
    c.Static("NitroControler", &GameDialogs_KR41::NitroControler);
    c.Static("zooming", &GameDialogs_KR41::zooming);
    c.Static("noOfbullets", &GameDialogs_KR41::noOfbullets);
    c.Static("noOfmissiles", &GameDialogs_KR41::noOfmissiles);
}

// [SECTION] Scene start and frame

void GameDialogs_KR41::Awake()
{
    m_audio = GetGameObject().GetComponent<audio::AudioSource>();
}

void GameDialogs_KR41::Start()
{
    HideBanner();
    SetTimeScale(1.0f);
    isGameOver = false;
    diaCalled = false;
    NitroControler = true;
    zooming = false;
    noOfbullets = maxBullets;
    noOfmissiles = maxMissiles;
}

void GameDialogs_KR41::Update()
{
    // The read-out stands still whenever a panel has stopped the game, so a result panel shows the level's time.
    if (Time().timeScale != 0.0f)
    {
        mtime += Time().deltaTime;
        // Bounded before the conversion: a hand-set time (NaN, 1e30) must not overflow the whole seconds.
        timeGame = mtime > 0.0f ? static_cast<int>(std::min(mtime, 2.0e9f)) : 0;
        if (finalTime)
        {
            finalTime->SetText(fmt::format("Time recorded: {} Sec", timeGame));
        }
    }
    if (GetInput().IsActionPressed(core::kActionBack))
    {
        PlaySound(buttonSound);
        // While a panel is up (or the mission has not begun) the back key only clicks.
        if (Mission::again)
        {
            return;
        }
        Timer::isGamePaused = true;
        SetActive(btn_Paused, false);
        Dia_Paused(true);
        SetTimeScale(0.0f);
        Mission::again = true;
        SetActive(GameControls, false);
    }
}

void GameDialogs_KR41::OnDestroy()
{
    // Leaving the level with a panel up must not leave the next scene's music ducked.
    DuckMusic(false);
}

// [SECTION] Results

void GameDialogs_KR41::Dia_Success()
{
    // Once Restart or Next has been pressed the level is being left: a late result (a hit counted behind the
    // loading panel) would stop the game again, and with it the delayed reload, leaving the player stuck.
    if (m_reloadPending)
    {
        return;
    }
    ShowInterstitial();
    // The hit counter is checked a few seconds after the shots it counts; a check that falls due in the frame the
    // clock ran out counts hits made in time, so the level is won. A success in a later frame is not.
    const bool earnedAsTimeRanOut = m_timesUpFrame == Time().frameCount && !isGameOver;
    if (diaCalled && !earnedAsTimeRanOut)
    {
        return;
    }
    SetActive(timesup, false);
    Mission::again = true;
    diaCalled = true;
    isGameOver = true;
    Timer::isGamePaused = true;
    PlaySound(lvlComplete);
    DuckMusic(true);
    SetActive(success, true);
    ApplyLevelWin(GetEngine().GetPrefs(), state::GlobalScripts::CurrLevelIndex);
    SetActive(timebg, false);
    SetActive(btn_Paused, false);
    SetTimeScale(0.0f);
}

void GameDialogs_KR41::Dia_Failed()
{
    if (m_reloadPending)
    {
        return;
    }
    ShowInterstitial();
    if (diaCalled)
    {
        return;
    }
    diaCalled = true;
    isGameOver = true;
    Timer::isGamePaused = true;
    PlaySound(lvlfail);
    DuckMusic(true);
    SetActive(timebg, false);
    SetActive(failed, true);
    Mission::again = true;
    SetActive(btn_Paused, false);
    SetTimeScale(0.0f);
}

void GameDialogs_KR41::Dia_TimesUp()
{
    if (m_reloadPending)
    {
        return;
    }
    StopAllSequences();
    // Time's up ends the level as a success or failure does: a success from a later frame must not lay a success
    // panel, and its unlock, over the time's-up panel of a level that was not finished in time, and a failure
    // after it (a fall once the clock has run out) keeps the time's-up panel. Only a success checked in this very
    // frame still wins (see Dia_Success).
    diaCalled = true;
    m_timesUpFrame = Time().frameCount;
    Mission::again = true;
    PlaySound(lvlfail);
    DuckMusic(true);
    Timer::isGamePaused = true;
    SetTimeScale(0.0f);
    SetActive(timesup, true);
    SetActive(timebg, false);
    SetActive(btn_Paused, false);
}

void GameDialogs_KR41::Dia_GameOver()
{
    if (m_reloadPending)
    {
        return;
    }
    ShowInterstitial();
    Mission::again = true;
    Timer::isGamePaused = true;
    SetActive(gameover, true);
    DuckMusic(true);
}

void GameDialogs_KR41::Dia_Paused(bool a)
{
    PlaySound(buttonSound);
    Mission::again = true;
    SetActive(timebg, false);
    SetTimeScale(0.0f);
    SetActive(paused, a);
    SetActive(vehiclecanvas, a);
    DuckMusic(a);
}

// [SECTION] Panel buttons

void GameDialogs_KR41::Btn_Resume()
{
    HideBanner();
    PlaySound(buttonSound);
    Dia_Paused(false);
    SetActive(btn_Paused, true);
    Timer::isGamePaused = false;
    SetTimeScale(1.0f);
    Mission::again = false;
    ShowUI();
    if (m_audio)
    {
        m_audio->Play();
    }
}

void GameDialogs_KR41::Btn_Restart()
{
    // A second press (a double click, Enter held on the focused button) would schedule a second reload.
    if (m_reloadPending)
    {
        return;
    }
    HideBanner();
    ShowInterstitial();
    SetActive(LoadingPanel, true);
    // The reload counts game time, so the game must run again for it to come.
    SetTimeScale(1.0f);
    m_reloadPending = true;
    Invoke("SceneLoad", kReloadDelaySeconds);
}

void GameDialogs_KR41::Btn_Next()
{
    // A second press would skip a level.
    if (m_reloadPending)
    {
        return;
    }
    HideBanner();
    SetTimeScale(1.0f);
    SetActive(LoadingPanel, true);
    PlaySound(buttonSound);
    state::GlobalScripts::CurrLevelIndex += 1;
    m_reloadPending = true;
    Invoke("SceneLoad", kReloadDelaySeconds);
}

void GameDialogs_KR41::Btn_Main()
{
    HideBanner();
    ShowInterstitial();
    SetTimeScale(1.0f);
    PlaySound(buttonSound);
    (void)GetEngine().LoadScene(kMainMenuScene);
}

void GameDialogs_KR41::GameResume()
{
    PlaySound(buttonSound);
    SetActive(GetMoreNitros, false);
    SetActive(btn_Paused, true);
    SetActive(DiagetHealth, false);
    SetActive(timebg, true);
    ShowUI();
    SetActive(GameControls, true);
    SetActive(zoomSprite, true);
}

void GameDialogs_KR41::cross()
{
    PlaySound(buttonSound);
    SetActive(DiagetHealth, false);
    Dia_Failed();
}

void GameDialogs_KR41::Nitrocross()
{
    PlaySound(buttonSound);
    SetActive(GetMoreNitros, false);
    NitroControler = false;
    GameResume();
}

void GameDialogs_KR41::PlayGame()
{
    SetActive(DirectionPanal, false);
    SetActive(DialogMission, true);
}

void GameDialogs_KR41::Showinteradd()
{
    ShowInterstitial();
}

// [SECTION] HUD, reload, time

void GameDialogs_KR41::ClearUI()
{
    SetActive(GameControls, false);
    SetActive(btn_Paused, false);
    SetActive(timebg, false);
    SetActive(vehiclecanvas, false);
}

void GameDialogs_KR41::ShowUI()
{
    SetActive(btn_Paused, true);
    SetActive(timebg, true);
    SetActive(GameControls, true);
}

void GameDialogs_KR41::SceneLoad()
{
    if (state::GlobalScripts::CurrLevelIndex > state::kLevelCount - 1)
    {
        state::GlobalScripts::CurrLevelIndex = 0;
    }
    (void)GetEngine().LoadScene(GetGameObject().GetScene().GetName());
}

void GameDialogs_KR41::TimeNormilization(float delay)
{
    (void)StartSequence(TimeNormalisationSequence(delay));
}

core::Sequence GameDialogs_KR41::TimeNormalisationSequence(float delay)
{
    SetTimeScale(1.0f);
    co_await core::wait(delay);
    SetTimeScale(1.0f);
    if (auto* camera = GetGameObject().GetComponent<render::Camera>())
    {
        camera->SetEnabled(true);
    }
    ShowUI();
}

// [SECTION] Helpers

void GameDialogs_KR41::PlaySound(audio::ClipHandle clip) const
{
    if (m_audio && clip)
    {
        // The source is the music's; its click belongs with the other interface sounds, its stings with the music.
        const auto bus = clip == buttonSound ? std::optional(audio::Bus::Interface) : std::nullopt;
        m_audio->PlayOneShot(clip, 1.0f, bus);
    }
}

void GameDialogs_KR41::DuckMusic(bool underPanel) const
{
    constexpr float kUnderPanel = 0.35f;
    if (auto* audio = GetEngine().GetSubsystem<audio::AudioSystem>())
    {
        audio->GetMixer().HoldMusicDuck(underPanel ? kUnderPanel : 1.0f);
    }
}

void GameDialogs_KR41::HideBanner() const
{
    if (platform::AdvertService* adverts = platform::FindAdvertService(GetEngine()))
    {
        adverts->HideBanner();
    }
}

void GameDialogs_KR41::ShowInterstitial() const
{
    if (platform::AdvertService* adverts = platform::FindAdvertService(GetEngine()))
    {
        adverts->ShowInterstitial();
    }
}

void GameDialogs_KR41::SetTimeScale(float scale) const
{
    GetEngine().SetTimeScale(scale);
}

void GameDialogs_KR41::SetActive(const core::Ref<core::GameObject>& object, bool active)
{
    if (object)
    {
        object->SetActive(active);
    }
}

} // namespace sf::level
