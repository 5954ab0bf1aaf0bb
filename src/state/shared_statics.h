#pragma once
// The process-wide fields that scene scripts of different subsystems share. Each block belongs to one script
// class, which inherits it, so the field reads under the class's own name (TimeController::isGamePaused) while
// scripts of other folders reach it here without depending on that class. Every field starts with the value given
// at program start and keeps it across scene loads unless a script writes it. Main thread only: no locks.
//
// Fields marked "write-only" are set by their scripts and read by none; they carry no behaviour.

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <string>

namespace sf::state
{

/// Shared fields of the level timer `TimeController`.
struct TimeControllerStatics
{
    /// While true the level countdown stands still (pause, result panels, time's up).
    static inline bool isGamePaused = false;
    /// True once the countdown has passed zero and the time's-up panel has been opened: it opens once per level.
    static inline bool isTimeOver = false;
    /// Write-only: ten seconds of the level have run.
    static inline bool isAttackMode = false;
};

/// Shared fields of the dialog controller `GameDialogs_KR41` (all write-only).
struct GameDialogsStatics
{
    static inline bool isGameOver = false;
    static inline bool ads = false;
    static inline bool NitroControler = true;
    static inline bool zooming = false;
    static inline int32_t noOfbullets = 0;
    static inline int32_t noOfmissiles = 0;
};

/// Shared fields of the mission-start script `startmission_KR41`.
struct StartMissionStatics
{
    /// A panel (pause or a result) is up, or the mission has not been started: the back key must not pause.
    /// True at program start; cleared by a resume from the pause panel and by the mission sequence.
    static inline bool again = true;
    /// Write-only: the player has pressed the mission dialog's start button.
    static inline bool isMissionStarted = false;
};

/// Shared fields of the showroom camera `CameraController`.
struct CameraControllerStatics
{
    /// Index of the robot shown in the showroom.
    static inline int32_t count = 0;
    /// Write-only: the showroom's controller.
    static inline core::Ref<core::Component> instance;
};

/// Shared fields of the mission category screen `LevelSelection_KR41`.
struct LevelSelectionStatics
{
    /// Name of the last scene chosen on the category screen.
    static inline std::string levelLoaded;
    /// Declared; never used.
    static inline int32_t levelloadedNo = 0;
};

/// Shared fields of the main menu `MainMenu_KR41` (all write-only).
struct MainMenuStatics
{
    static inline bool ads = false;
    static inline bool mainmenufirst = true;
    static inline bool adsalternative = true;
};

/// Shared field of the menu panels `RateMoreApps` (write-only).
struct RateMoreAppsStatics
{
    static inline bool PPolicy = false;
};

/// Shared field of the prop picker `Animals_Handler` (write-only).
struct AnimalsHandlerStatics
{
    static inline core::Ref<core::Component> instance;
};

/// Shared field of the prop picker `Patients_Handler` (write-only).
struct PatientsHandlerStatics
{
    static inline core::Ref<core::Component> instance;
};

} // namespace sf::state
