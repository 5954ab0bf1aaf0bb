#pragma once
// Mission3Selection_KR42: the level screen of mission category 3 (levels 10-14, progress key "Tank3"). Everything but
// the numbers is shared with the other level screens (MissionSelection); its back button loads the category screen
// (scene 3), the back key (Escape) the main menu, and a button may also pass any level index. Main thread only.

#include "frontend/mission_selection.h"

namespace sf::frontend
{

/// The level screen of category 3.
class Mission3Selection_KR42 final : public MissionSelection
{
    SF_CLASS(Mission3Selection_KR42, MissionSelection)

  public:
    Mission3Selection_KR42() : MissionSelection({.category = 3, .backToPrevious = false, .backKeyToMenu = true}) {}

    /// A level press with the global index i (0-19) given by the binding.
    void OnBtnLevelSelection(int i) { PressLevel(i); }
};

} // namespace sf::frontend
