/*
 * Registers the indexed level press so that buttons can bind to it by name.
 */
#include "frontend/mission4_selection_kr43.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(Mission4Selection_KR43)

void Mission4Selection_KR43::Describe(Builder& c)
{
    c.Operation("OnBtnLevelSelection", &Mission4Selection_KR43::OnBtnLevelSelection);
}

} // namespace sf::frontend
