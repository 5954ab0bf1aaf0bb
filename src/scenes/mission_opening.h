#pragma once
// MissionOpening: starts the level's opening as the level begins: the `mission` sequence of the mission start
// script on the same object, which clears `again` on the next frame so the back key can pause, and the intro's short
// chain of shots behind the directions panel, a frame later. The mission dialog is opened by the directions panel's
// PLAY alone. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::level
{
class Start_game;
}

namespace sf::scenes
{

/// The level's opening sequence.
class MissionOpening final : public core::Script
{
    SF_CLASS(MissionOpening, core::Script)

  public:
    core::Ref<level::Start_game> intro; ///< May be unset: no intro.

  protected:
    void Start() override;

  private:
    core::Sequence IntroSequence();
};

} // namespace sf::scenes
