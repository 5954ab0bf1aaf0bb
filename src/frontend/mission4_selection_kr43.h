#pragma once
// Mission4Selection_KR43: the level screen of mission category 4 (levels 15-19, progress key "Tank4"). Everything but
// the numbers is shared with the other level screens (MissionSelection); its back button loads the category screen
// (scene 3), the back key (Escape) the main menu, and a button may also pass any level index. Main thread only.

#include "frontend/mission_selection.h"

namespace sf::frontend
{

/// The level screen of category 4.
class Mission4Selection_KR43 final : public MissionSelection
{
    SF_CLASS(Mission4Selection_KR43, MissionSelection)

  public:
    Mission4Selection_KR43() : MissionSelection({.category = 4, .backToPrevious = false, .backKeyToMenu = true}) {}

    /// A level press with the global index i (0-19) given by the binding.
    void OnBtnLevelSelection(int i) { PressLevel(i); }
};

} // namespace sf::frontend
