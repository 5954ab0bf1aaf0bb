#pragma once
// The game's scenes: registers every scene builder with the engine and sets the build list, whose
// numbers the front end relies on (0 splash, 1 "MainMenu3", 2 "vehicleSelection", 3 "LevelSelection",
// 4 and after: the level screens of the categories, then "The City 1"). Development scenes ("render-test",
// "dev/...") are registered by name only.

namespace sf::core
{
class Engine;
}

namespace sf::scenes
{

/// Registers every scene and the build list.
void RegisterScenes(core::Engine& engine);

/// The scene a plain start opens: build number 0.
inline constexpr int kFirstScene = 0;

} // namespace sf::scenes
