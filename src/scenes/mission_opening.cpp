#include "scenes/mission_opening.h"

#include "engine/core/game_object.h"
#include "level/startmission_kr41.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(MissionOpening)

void MissionOpening::Describe(Builder& /*c*/) {}

void MissionOpening::Start()
{
    if (auto* start = GetGameObject().GetComponent<level::startmission_KR41>())
    {
        start->mission();
    }
}

} // namespace sf::scenes
