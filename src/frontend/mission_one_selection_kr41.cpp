#include "frontend/mission_one_selection_kr41.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(MissionOneSelection_KR41)

void MissionOneSelection_KR41::Describe(Builder& /*c*/)
{
    // Only the shared operations and fields of MissionSelection.
}

} // namespace sf::frontend
