#pragma once
// MissionOpening: starts the level's opening on the mission start script of the same object as the level begins:
// its `mission` sequence, which clears `again` on the next frame so the back key can pause. The mission dialog is
// opened by the directions panel's PLAY alone. Main thread only.

#include "engine/core/script.h"

namespace sf::scenes
{

/// The level's opening sequence.
class MissionOpening final : public core::Script
{
    SF_CLASS(MissionOpening, core::Script)

  protected:
    void Start() override;
};

} // namespace sf::scenes
