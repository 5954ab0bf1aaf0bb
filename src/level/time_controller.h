#pragma once
// TimeController: the level timer on the gameplay scene's main camera. It counts the level's time limit down
// once per frame while the game is not paused, shows the remaining time as minutes and seconds (one frame late),
// opens the time's-up panel once when the time has run out, and carries out the on-screen pause button. It counts
// only while enabled; the first frame it is enabled it takes the limit of the current level. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "state/shared_statics.h"

#include <array>

namespace sf::ui
{
class Text;
}

namespace sf::level
{

/// The level timer.
class TimeController final : public core::Script, public state::TimeControllerStatics
{
    SF_CLASS(TimeController, core::Script)

  public:
    TimeController();

    // Designer fields.
    core::Ref<ui::Text> timeTM;                 ///< The countdown read-out.
    core::Ref<ui::Text> levelnum;               ///< Designer-filled; not used.
    std::array<int, 20> timeToCompleteLevels{}; ///< Time limit of each level, seconds (built on creation).
    float timeToCompleteLevel = 0.0f;           ///< Remaining time of this level, seconds.
    core::Ref<core::GameObject> buttonPaused;   ///< The on-screen pause button.
    core::Ref<core::GameObject> zoomScroll;     ///< Designer-filled; not used.
    core::Ref<core::GameObject> zoomSprite;     ///< The zoom crosshair, hidden on pause; may be empty.
    bool checkIt = false;                       ///< Cleared on start; nothing reads it.
    core::Ref<core::GameObject> GameControls;   ///< The on-screen gameplay controls.
    audio::ClipHandle timeWarning;              ///< Music sting as the last ten seconds begin; may be empty.
    audio::ClipHandle countdownTick;            ///< Tick at each of the last ten whole seconds; may be empty.

    /// The pause button: shows the pause panel, stops the countdown and the game, hides the controls.
    void Pasue();
    /// Opens the time's-up panel after `t` seconds of game time.
    void Delay(float t);

  protected:
    void Start() override;
    void Update() override;

  private:
    core::Sequence DelaySequence(float seconds);
    // The warning sting and ticks for the whole seconds the countdown passed this frame.
    void WarnOfTimeRunningOut(float before, float after) const;

    float m_levelLimit = 0.0f; // the limit this level started with, for the attack flag
};

} // namespace sf::level
