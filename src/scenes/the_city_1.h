#pragma once
// "The City 1": the gameplay scene that serves all twenty levels. The builder plays the level designer: the
// main camera object with the level timer, the dialog controller and the music; the object of the player's
// controllers; the HUD and every panel that interrupts play, with their buttons bound by operation name; the
// city the level is played in. The level shown is GlobalScripts::CurrLevelIndex. Main thread only.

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

} // namespace sf::scenes
