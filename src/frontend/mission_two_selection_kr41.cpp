/*
 * Registers the indexed level press so that buttons can bind to it by name.
 */
#include "frontend/mission_two_selection_kr41.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(MissionTwoSelection_KR41)

void MissionTwoSelection_KR41::Describe(Builder& c)
{
    c.Operation("OnBtnLevelSelection", &MissionTwoSelection_KR41::OnBtnLevelSelection);
}

} // namespace sf::frontend
