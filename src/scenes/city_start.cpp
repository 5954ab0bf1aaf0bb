/*
 * Gives each city start position an object under one holder, lists those objects in the holder's
 * env in the same order, and lets env pick one. ChosenStart looks the picked index up in the same
 * table, so the list and the table must keep one order.
 */
#include "scenes/city_start.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "level/env.h"

#include <fmt/format.h>

#include <algorithm>

namespace sf::scenes
{

level::env& BuildCityStart(core::Scene& scene, std::optional<int> pinned)
{
    core::GameObject& holder = scene.CreateObject("StartPositions");
    auto& start = *holder.AddComponent<level::env>();
    int index = 0;
    for (const core::Vec3& at : level::CityStartPositions())
    {
        core::GameObject& spot = scene.CreateObject(fmt::format("StartPosition{}", ++index), &holder.GetTransform());
        spot.GetTransform().SetPosition(at);
        start.PlayerPositions.emplace_back(&spot);
    }
    start.Choose();
    // Runs after Choose so that it overwrites the draw: a pinned 7 becomes the last index, a
    // pinned -2 becomes 0.
    if (pinned)
    {
        start.position = std::clamp(*pinned, 0, level::kStartPositionCount - 1);
    }
    return start;
}

core::Vec3 ChosenStart(const level::env& start)
{
    return level::CityStartPositions()[static_cast<size_t>(start.position)];
}

} // namespace sf::scenes
