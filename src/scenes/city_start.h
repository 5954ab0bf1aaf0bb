#pragma once
// Where a level of "The City 1" starts: the object carrying `env` with the five start positions of
// level::CityStartPositions() as children. The start is chosen as the scene is built, so that the level's content can
// be laid out round it; env puts the player there as the level starts. Main thread only, while building a scene.

#include "engine/core/math.h"

#include <optional>

namespace sf::core
{
class Scene;
}
namespace sf::level
{
class env;
}

namespace sf::scenes
{

/// Builds "StartPositions" with its `env` and has it choose this level's start. `pinned` (0 to 4, clamped) replaces
/// the choice, for tests that play a known start; the random source is drawn from either way. The player object is
/// the caller's to set.
level::env& BuildCityStart(core::Scene& scene, std::optional<int> pinned);

/// The crossing `start` chose.
core::Vec3 ChosenStart(const level::env& start);

} // namespace sf::scenes
