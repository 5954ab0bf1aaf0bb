#pragma once
// MissionTwoSelection_KR41: the level screen of mission category 2 (levels 5-9, progress key "Tank2"). Everything but
// the numbers is shared with the other level screens (MissionSelection); its back button loads the category screen
// (scene 3), the back key (Escape) the main menu, and a button may also pass any level index. Main thread only.

#include "frontend/mission_selection.h"

namespace sf::frontend
{

/// The level screen of category 2.
class MissionTwoSelection_KR41 final : public MissionSelection
{
    SF_CLASS(MissionTwoSelection_KR41, MissionSelection)

  public:
    MissionTwoSelection_KR41() : MissionSelection({.category = 2, .backToPrevious = false, .backKeyToMenu = true}) {}

    /// A level press with the global index i (0-19) given by the binding.
    void OnBtnLevelSelection(int i) { PressLevel(i); }
};

} // namespace sf::frontend
