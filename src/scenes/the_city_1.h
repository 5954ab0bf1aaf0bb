#pragma once
// "The City 1": the gameplay scene that serves all twenty levels. The builder plays the level designer: the
// main camera object with the level timer, the dialog controller and the music; the object of the player's
// controllers; the HUD and every panel that interrupts play, with their buttons bound by operation name; the
// city the level is played in. The level shown is GlobalScripts::CurrLevelIndex; it starts at one of the city's
// five start positions, drawn at each load, with its enemies, shooters, spawn points, droids and intro views laid out
// round it. Main thread only.

#include <string_view>

namespace sf::core
{
class Engine;
}

namespace sf::scenes
{

/// The scene's name, as the level screens and the reload after Restart and Next use it.
inline constexpr std::string_view kTheCity1 = "The City 1";

/// Registers the scene builder under kTheCity1.
void RegisterTheCity1(core::Engine& engine);

/// For tests: registers the scene builder under kTheCity1 so that every load starts the level at start position
/// `startIndex` (0 to 4, of level::CityStartPositions()) instead of the one `env` draws, its content round it.
void RegisterTheCity1StartingAt(core::Engine& engine, int startIndex);

} // namespace sf::scenes
