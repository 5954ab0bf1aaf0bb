// A bridge driven in "The City 1" by the player's own car on its raycast wheels: up the ramp from the quay, over the
// level middle and down to the far bank, never through the deck into the river and never into a railing.

#include "city_game.h"

#include "engine/core/transform.h"
#include "level/game_dialogs_kr41.h"
#include "scenes/city_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sf::player
{
namespace
{

TEST(PlayerInTheCity, TheCarDrivesUpAndOverABridgeOnItsDeck)
{
    Game game(5);
    game.SilenceTraffic();
    game.StartMission();
    const scenes::CityRiver& river = scenes::GetCityLayout().river;
    // The eastbound lane of the bridge on the middle street, a run-up before the west quay.
    constexpr float kLaneZ = -scenes::kLaneOffset;
    core::Transform& car = game.Current()->GetTransform();
    car.SetPosition(core::Vec3(river.westX - 25.0f, 0.05f, kLaneZ));
    car.SetRotation(core::Euler(0.0f, 90.0f, 0.0f));
    game.Frames(4);

    game.engine.GetInput().QueueKey(core::Key::W, true);
    float highest = -1e9f;
    float lowestAboveDeck = 1e9f;
    for (int frame = 0; frame < static_cast<int>(12.0f * 64.0f) && car.GetPosition().x < river.eastX + 15.0f; ++frame)
    {
        game.Frames(1);
        const core::Vec3 at = car.GetPosition();
        if (at.x > river.westX && at.x < river.eastX)
        {
            highest = std::max(highest, at.y);
            lowestAboveDeck = std::min(lowestAboveDeck, at.y - river.DeckHeight(at.x));
            ASSERT_LT(std::fabs(at.z - kLaneZ), 3.5f) << "clear of the railings at x " << at.x;
        }
    }
    game.engine.GetInput().QueueKey(core::Key::W, false);
    const core::Vec3 end = car.GetPosition();
    EXPECT_GT(end.x, river.eastX + 10.0f) << "across to the far bank";
    EXPECT_LT(end.y, 1.0f) << "and down on its road";
    EXPECT_GT(highest, river.bridgeRise - 0.3f) << "over the top of the deck";
    EXPECT_GT(lowestAboveDeck, -0.3f) << "never through the deck";
    EXPECT_GT(car.Up().y, 0.9f) << "on its wheels";
    EXPECT_FALSE(game.Camera().GetComponent<level::GameDialogs_KR41>()->failed->IsActiveInHierarchy())
        << "the river's failure volume never reached";
}

} // namespace
} // namespace sf::player
