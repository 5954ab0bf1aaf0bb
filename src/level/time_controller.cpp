/*
 * Start copies the level's limit into timeToCompleteLevel, which Update lowers, and into
 * m_levelLimit, which stays fixed so that elapsed time can be judged. The values before and after
 * each step drive the warning sounds, the attack flag, the time's-up panel and the read-out. Pasue
 * stops the countdown through isGamePaused and the game through the time scale. The flags are
 * statics, so Start resets them for each new level. DelaySequence opens the same panel on its own
 * schedule and leaves the countdown and isTimeOver alone.
 */
#include "level/time_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "level/countdown.h"
#include "level/game_dialogs_kr41.h"
#include "platform/captions.h"
#include "state/global_scripts.h"
#include "state/level_index.h"

#include <algorithm>

namespace sf::level
{
namespace
{

// Ten seconds into the level the attack flag goes up.
constexpr float kAttackAfterSeconds = 10.0f;

// The dialog controller on the object tagged "MainCamera"; nullptr when the scene has none.
GameDialogs_KR41* DialogsOnMainCamera(const core::Script& script)
{
    core::GameObject* camera = script.FindWithTag("MainCamera");
    return camera != nullptr ? camera->GetComponent<GameDialogs_KR41>() : nullptr;
}

} // namespace

SF_DEFINE_CLASS(TimeController)

void TimeController::Describe(Builder& c)
{
    c.Operation("Pasue", &TimeController::Pasue);
    c.Operation("Delay", &TimeController::Delay);
    c.Field("timeTM", &TimeController::timeTM);
    c.Field("levelnum", &TimeController::levelnum);
    c.Field("timeToCompleteLevels", &TimeController::timeToCompleteLevels);
    c.Field("timeToCompleteLevel", &TimeController::timeToCompleteLevel);
    c.Field("buttonPaused", &TimeController::buttonPaused);
    c.Field("zoomScroll", &TimeController::zoomScroll);
    c.Field("zoomSprite", &TimeController::zoomSprite);
    c.Field("checkIt", &TimeController::checkIt);
    c.Field("GameControls", &TimeController::GameControls);
    c.Static("isTimeOver", &TimeController::isTimeOver);
    c.Static("isGamePaused", &TimeController::isGamePaused);
    c.Static("isAttackMode", &TimeController::isAttackMode);
}

TimeController::TimeController() : timeToCompleteLevels(MakeLevelTimeLimits()) {}

void TimeController::Start()
{
    isAttackMode = false;
    if (auto* music = GetGameObject().GetComponent<audio::AudioSource>())
    {
        music->loop = true;
    }
    int index = state::GlobalScripts::CurrLevelIndex;
    if (!state::IsValidLevel(index))
    {
        // The level screens and the Next button keep the index in range; a bad --level or automation value
        // must not read outside the table.
        Log(LogLevel::Warning, "level.index-out-of-range", "TimeController: level index {} is outside 0-19; using {}",
            index, state::ClampLevel(index));
        // The corrected index is used for this lookup only; CurrLevelIndex itself is not changed.
        index = state::ClampLevel(index);
    }
    timeToCompleteLevel = static_cast<float>(timeToCompleteLevels[static_cast<size_t>(index)]);
    m_levelLimit = timeToCompleteLevel;
    checkIt = false;
    isTimeOver = false;
    isGamePaused = false;
}

void TimeController::Update()
{
    // The read-out shows the time as it was at the start of the frame.
    const float shown = timeToCompleteLevel;
    // Zero still counts down, so the value does pass below zero; after that it rests. With 0.01 s
    // left, a frame of 0.016 s gives -0.006, and it stays there.
    if (shown >= 0.0f && !isGamePaused)
    {
        timeToCompleteLevel -= Time().deltaTime;
    }
    WarnOfTimeRunningOut(shown, timeToCompleteLevel);
    // With a limit of 120 s the flag goes up once 110 s or less remain. Update never lowers it
    // again; Start does.
    if (timeToCompleteLevel <= m_levelLimit - kAttackAfterSeconds)
    {
        isAttackMode = true;
    }
    // The test is for a value below zero, and isTimeOver makes the panel open once although this step goes on.
    if (timeToCompleteLevel < 0.0f && !isTimeOver)
    {
        if (GameDialogs_KR41* dialogs = DialogsOnMainCamera(*this))
        {
            dialogs->Dia_TimesUp();
        }
        // Set even when no dialog controller was found, so the search is not repeated every frame.
        isTimeOver = true;
    }
    if (timeTM)
    {
        timeTM->SetText(FormatCountdown(shown));
    }
}

void TimeController::WarnOfTimeRunningOut(float before, float after) const
{
    constexpr int kWarningSeconds = 10;
    auto* source = GetGameObject().GetComponent<audio::AudioSource>();
    // While paused, before and after are equal, so no mark can sound twice.
    if (source == nullptr || !(after < before))
    {
        return;
    }
    for (int second = kWarningSeconds; second >= 1; --second)
    {
        const auto mark = static_cast<float>(second);
        // A mark counts only in the frame that crosses it: 10.01 to 9.99 sounds the ten, 9.99 to
        // 9.97 nothing. A long frame from 10.2 to 8.9 crosses both 10 and 9 and ticks for each.
        if (before > mark && after <= mark)
        {
            if (second == kWarningSeconds && timeWarning)
            {
                source->PlayOneShot(timeWarning);
                platform::ShowCaption(GetEngine(), "[Ten seconds left]");
            }
            if (countdownTick)
            {
                source->PlayOneShot(countdownTick, 1.0f, audio::Bus::Interface);
            }
        }
    }
}

void TimeController::Pasue()
{
    if (auto* dialogs = GetGameObject().GetComponent<GameDialogs_KR41>())
    {
        dialogs->Dia_Paused(true);
    }
    isGamePaused = true;
    if (buttonPaused)
    {
        buttonPaused->SetActive(false);
    }
    if (GameControls)
    {
        GameControls->SetActive(false);
    }
    // This search goes by object name, while DialogsOnMainCamera goes by tag, so renaming the
    // camera object would leave its UI uncleared here.
    if (core::GameObject* camera = Find("Main Camera"))
    {
        if (auto* dialogs = camera->GetComponent<GameDialogs_KR41>())
        {
            dialogs->ClearUI();
        }
    }
    if (zoomSprite)
    {
        zoomSprite->SetActive(false);
    }
    // Nothing in this class undoes the pause; whoever resumes the game has to restore both the
    // time scale and isGamePaused.
    GetEngine().SetTimeScale(0.0f);
}

void TimeController::Delay(float t)
{
    (void)StartSequence(DelaySequence(t));
}

core::Sequence TimeController::DelaySequence(float seconds)
{
    co_await core::wait(seconds);
    // Looked up after the wait, so the panel opens on the camera that is present then.
    if (GameDialogs_KR41* dialogs = DialogsOnMainCamera(*this))
    {
        dialogs->Dia_TimesUp();
    }
}

} // namespace sf::level
