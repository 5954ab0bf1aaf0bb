/*
 * Registers the indexed level press so that buttons can bind to it by name.
 */
#include "frontend/mission3_selection_kr42.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(Mission3Selection_KR42)

void Mission3Selection_KR42::Describe(Builder& c)
{
    c.Operation("OnBtnLevelSelection", &Mission3Selection_KR42::OnBtnLevelSelection);
}

} // namespace sf::frontend
