/*
 * Opens a level through two coroutines and a button handler that all work on the same dialog and
 * camera. MissionStartSequence fills in and later shows the dialog, StartMission hides it again
 * and hands over to the follow camera and the controls, and MissionSequence clears again. Start,
 * StartMission and MissionSequence each enable the timer, so the countdown runs whichever of them
 * comes first. The flags again and isMissionStarted are statics, which other scripts can read
 * without a reference to this one.
 */
#include "level/startmission_kr41.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "level/follow_camera.h"
#include "level/game_dialogs_kr41.h"
#include "level/time_controller.h"
#include "state/global_scripts.h"

#include <array>

namespace sf::level
{
namespace
{

constexpr float kDialogDelaySeconds = 2.5f;
constexpr float kStartViewDistance = 35.0f;
constexpr float kStartViewHeight = 14.0f;

constexpr std::string_view kPlantBomb = "Plant the bomb on tank";
constexpr std::string_view kCarsOnTruck = "Park Two Cars on Truck";
constexpr std::string_view kDriveTruck = "Follow Arrow, Drive Truck to Destination";
constexpr std::string_view kCarsParking = "Park Two Cars on Parking Destination";
constexpr std::string_view kJeepsOnTruck = "Park Two Jeep on Truck";
constexpr std::string_view kJeepsParking = "Park Two Jeep on Parking Destination";
constexpr std::string_view kLimosOnTruck = "Park Two Limo on Truck";
constexpr std::string_view kLimosParking = "Park Two Limo on Parking Destination";

// Levels 0 to 14; the last category has no statement of its own.
constexpr std::array<std::string_view, 15> kStatements = {
    kPlantBomb,    kCarsOnTruck,  kDriveTruck,   kCarsParking,  kCarsParking, kJeepsOnTruck, kJeepsOnTruck, kDriveTruck,
    kJeepsParking, kJeepsParking, kLimosOnTruck, kLimosOnTruck, kDriveTruck,  kLimosParking, kLimosParking,
};

} // namespace

std::optional<std::string_view> MissionStatement(int levelIndex)
{
    // Index 14 is the last with a text; 15 and -1 both give nullopt. The sign is tested first, so
    // the cast only sees values of zero or more.
    if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= kStatements.size())
    {
        return std::nullopt;
    }
    return kStatements[static_cast<size_t>(levelIndex)];
}

SF_DEFINE_CLASS(startmission_KR41)

void startmission_KR41::Describe(Builder& c)
{
    c.Operation("StartMission", &startmission_KR41::StartMission);
    c.Operation("missionstart", &startmission_KR41::missionstart);
    c.Operation("mission", &startmission_KR41::mission);
    c.Field("counter", &startmission_KR41::counter);
    c.Field("maincam", &startmission_KR41::maincam);
    c.Field("missionDialoge", &startmission_KR41::missionDialoge);
    c.Field("statementtxt", &startmission_KR41::statementtxt);
    c.Static("again", &startmission_KR41::again);
    c.Static("isMissionStarted", &startmission_KR41::isMissionStarted);
}

void startmission_KR41::Start()
{
    // A static outlives the scene, so a true left by the previous level has to be cleared here.
    isMissionStarted = false;
    EnableTimer();
}

core::GameObject* startmission_KR41::Camera()
{
    // Found on first use: the START button may be pressed before this script's first frame.
    if (!m_camera)
    {
        // A search that finds nothing leaves m_camera empty, so the next call searches again.
        m_camera = FindWithTag("MainCamera");
    }
    return m_camera.Get();
}

void startmission_KR41::missionstart()
{
    (void)StartSequence(MissionStartSequence());
}

void startmission_KR41::mission()
{
    (void)StartSequence(MissionSequence());
}

core::Sequence startmission_KR41::MissionStartSequence()
{
    // Without a statement the text keeps what it had, and the dialog still opens after the wait.
    if (const std::optional<std::string_view> statement = MissionStatement(state::GlobalScripts::CurrLevelIndex))
    {
        if (statementtxt)
        {
            statementtxt->SetText(*statement);
        }
    }
    co_await core::wait(kDialogDelaySeconds);
    if (missionDialoge)
    {
        missionDialoge->SetActive(true);
    }
}

core::Sequence startmission_KR41::MissionSequence()
{
    // For the rest of the frame in which mission was called, again keeps its old value.
    co_await core::next_frame();
    EnableTimer();
    again = false;
}

void startmission_KR41::StartMission()
{
    if (auto* source = GetGameObject().GetComponent<audio::AudioSource>())
    {
        source->PlayOneShot(btnsound, 1.0f, audio::Bus::Interface);
    }
    isMissionStarted = true;
    if (missionDialoge)
    {
        missionDialoge->SetActive(false);
    }
    EnableTimer();
    core::GameObject* camera = Camera();
    const FoundFollowCamera follow = FindFollowCamera(camera);
    // When no follow camera is found, only the aiming is skipped; the controls below still come
    // up.
    if (follow.aim != nullptr)
    {
        follow.component->SetEnabled(true);
        follow.aim->player_cams();
        follow.aim->CameraSwitch(maincam.Get(), kStartViewDistance, kStartViewHeight);
    }
    if (auto* dialogs = camera != nullptr ? camera->GetComponent<GameDialogs_KR41>() : nullptr)
    {
        dialogs->ShowUI();
    }
}

void startmission_KR41::EnableTimer()
{
    // Enabling a timer that already runs does not restart the countdown, because the limit is
    // loaded in TimeController::Start and not on enabling.
    core::GameObject* camera = Camera();
    if (auto* timer = camera != nullptr ? camera->GetComponent<TimeController>() : nullptr)
    {
        timer->SetEnabled(true);
    }
}

} // namespace sf::level
