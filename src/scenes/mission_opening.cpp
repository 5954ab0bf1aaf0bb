#include "scenes/mission_opening.h"

#include "engine/core/game_object.h"
#include "level/start_game.h"
#include "level/startmission_kr41.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(MissionOpening)

void MissionOpening::Describe(Builder& c)
{
    c.Field("intro", &MissionOpening::intro);
}

void MissionOpening::Start()
{
    if (auto* start = GetGameObject().GetComponent<level::startmission_KR41>())
    {
        start->mission();
    }
    (void)StartSequence(IntroSequence());
}

core::Sequence MissionOpening::IntroSequence()
{
    // A frame in, once the player's controller has put the camera on the car it starts in.
    co_await core::next_frame();
    // Not once it has ended: START or the skip button may come first.
    if (intro && intro->GetGameObject().IsActiveInHierarchy())
    {
        intro->displaythirdcam();
    }
}

} // namespace sf::scenes
