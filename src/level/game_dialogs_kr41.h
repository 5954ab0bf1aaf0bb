#pragma once
// GameDialogs_KR41: the dialog controller of the gameplay scene, on the main camera object beside the level timer.
// It owns every panel that interrupts play (pause, success, failure, time's up, game over, the two offer panels),
// ends a level (time scale 0, countdown stopped, result sound, panel, advert), writes the progress of a won
// level, carries out the panel buttons (resume, restart, next level, main menu), keeps the "time recorded"
// read-out, and turns the back key into a pause. Sounds play one-shot on the object's audio source, which also
// plays the level music. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "state/shared_statics.h"

#include <string>
#include <vector>

namespace sf::audio
{
class AudioSource;
}
namespace sf::ui
{
class Text;
}

namespace sf::level
{

/// Build number of the main menu, which the main-menu buttons load.
inline constexpr int kMainMenuScene = 1;
/// Seconds of game time between Restart or Next and the reload of the scene.
inline constexpr float kReloadDelaySeconds = 8.0f;

/// The dialog controller.
class GameDialogs_KR41 final : public core::Script, public state::GameDialogsStatics
{
    SF_CLASS(GameDialogs_KR41, core::Script)

  public:
    // Designer fields: panels and HUD parts.
    core::Ref<core::GameObject> DirectionPanal; ///< Direction panel shown before the mission dialog.
    core::Ref<core::GameObject> DialogMission;  ///< The mission dialog.
    core::Ref<core::GameObject> LoadingPanel;   ///< Shown while a restart or the next level is pending.
    core::Ref<core::GameObject> success;        ///< Success panel.
    core::Ref<core::GameObject> DiagetHealth;   ///< Health offer panel (the operations only close it).
    core::Ref<core::GameObject> GetMoreNitros;  ///< Nitro offer panel (the operations only close it).
    core::Ref<core::GameObject> failed;         ///< Failure panel.
    core::Ref<core::GameObject> timesup;        ///< Time's-up panel.
    core::Ref<core::GameObject> gameover;       ///< Game-over panel.
    core::Ref<core::GameObject> paused;         ///< Pause panel.
    core::Ref<core::GameObject> timebg;         ///< Background of the countdown read-out.
    core::Ref<core::GameObject> GameControls;   ///< The on-screen gameplay controls.
    core::Ref<core::GameObject> vehiclecanvas;  ///< The vehicle controller's control overlay.
    core::Ref<core::GameObject> btn_Paused;     ///< The on-screen pause button.
    core::Ref<core::GameObject> zoomSprite;     ///< Zoom crosshair, shown again by GameResume.

    // Designer fields: sounds, numbers and the read-out.
    audio::ClipHandle lvlComplete; ///< Success sound.
    audio::ClipHandle lvlfail;     ///< Failure and time's-up sound.
    audio::ClipHandle buttonSound; ///< Click sound.
    core::Ref<ui::Text> finalTime; ///< "Time recorded: N Sec".
    int maxBullets = 0;            ///< Copied into noOfbullets at scene start.
    int maxMissiles = 0;           ///< Copied into noOfmissiles at scene start.

    // Own state, public as the scene and the tools read it.
    bool diaCalled = false; ///< A result (success, failure or time's up) has been handled in this scene.
    float mtime = 0.0f;     ///< Game time accumulated since the scene started, seconds.
    int timeGame = 0;       ///< mtime truncated.

    // Designer fields that no operation uses.
    core::Ref<core::GameObject> Cross;
    core::Ref<ui::Text> levelnumber;
    core::Ref<core::GameObject> LeftJoyStick;
    core::Ref<ui::Text> TotalReward;
    core::Ref<ui::Text> TotalCoins;
    core::Ref<ui::Text> NoofMissileText;
    core::Ref<ui::Text> NoOfBulletsText;
    core::Ref<ui::Text> uiTime;
    core::Ref<ui::Text> CurrentCoins;
    std::vector<float> ZoomFOVLists;
    int IndexZoom = 0;
    core::Ref<core::GameObject> zoomScroll;
    core::Ref<core::GameObject> zoomCamera;
    core::Ref<core::GameObject> bulletBtn;
    core::Ref<core::GameObject> missilesBtn;
    core::Ref<core::GameObject> MiniMapCamera;
    core::Ref<core::GameObject> enemies;
    core::Ref<core::GameObject> enemiesCanvas;

    // Results.
    /// The level is won: success panel, progress written, game stopped. Once per scene; an advert on every call.
    void Dia_Success();
    /// The level is lost: failure panel, game stopped. Once per scene; an advert on every call.
    void Dia_Failed();
    /// The countdown has run out: time's-up panel, game stopped, the controller's sequences ended.
    void Dia_TimesUp();
    /// Game-over panel and an advert; the game runs on behind it.
    void Dia_GameOver();
    /// Shows (true) or hides (false) the pause panel; the game stops either way (resume restarts it).
    void Dia_Paused(bool a);

    // Panel buttons.
    void Btn_Resume();
    void Btn_Restart();
    void Btn_Next();
    void Btn_Main();
    /// Closes the offer panels and brings the controls back.
    void GameResume();
    /// Closes the health offer and fails the level.
    void cross();
    /// Closes the nitro offer, turning nitro off, and resumes.
    void Nitrocross();
    /// Hides the direction panel and shows the mission dialog.
    void PlayGame();
    /// Shows an interstitial advert.
    void Showinteradd();

    // HUD.
    /// Hides the game controls, the pause button, the countdown background and the vehicle overlay.
    void ClearUI();
    /// Shows the pause button, the countdown background and the game controls.
    void ShowUI();

    /// Reloads the gameplay scene (after Restart or Next); wraps a level index past 19 back to 0.
    void SceneLoad();
    /// Sets the time scale to 1, waits `delay` seconds, and brings the camera and the controls back.
    void TimeNormilization(float delay);

    /// True from Restart or Next until the reload: the level is being left.
    bool IsReloadPending() const { return m_reloadPending; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    core::Sequence TimeNormalisationSequence(float delay);
    void PlaySound(audio::ClipHandle clip) const;
    // Turns the level music down while a panel is up, and back when it goes.
    void DuckMusic(bool underPanel) const;
    void HideBanner() const;
    void ShowInterstitial() const;
    void SetTimeScale(float scale) const;
    static void SetActive(const core::Ref<core::GameObject>& object, bool active);

    core::Ref<audio::AudioSource> m_audio;
    bool m_reloadPending = false;
    // The frame in which the countdown ran out (-1: it has not): a success checked in that same frame was earned
    // in time and wins over the time's-up panel.
    int64_t m_timesUpFrame = -1;
};

} // namespace sf::level
