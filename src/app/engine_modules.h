#pragma once
// Puts the engine modules into an engine in frame order (physics, animation, navigation, UI, audio,
// rendering) and declares the settings they read. Shared by the game runner and the app's tests.

namespace sf::core
{
class Engine;
}

namespace sf::app
{

/// Adds every module subsystem to the engine and applies the player's settings to them.
void InstallEngineModules(core::Engine& engine);

}  // namespace sf::app
