#pragma once
// MissionOneSelection_KR41: the level screen of mission category 1 (levels 0-4, progress key "Tank1"). Everything but
// the numbers is shared with the other level screens (MissionSelection); its back button loads the scene before it
// and the back key does nothing here. Main thread only.

#include "frontend/mission_selection.h"

namespace sf::frontend
{

/// The level screen of category 1.
class MissionOneSelection_KR41 final : public MissionSelection
{
    SF_CLASS(MissionOneSelection_KR41, MissionSelection)

  public:
    MissionOneSelection_KR41() : MissionSelection({.category = 1, .backToPrevious = true, .backKeyToMenu = false}) {}
};

} // namespace sf::frontend
