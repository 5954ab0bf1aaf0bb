#pragma once
// The front-end scenes: the splash with the consent panel, the main menu with its panels, the robot showroom, the
// mission category screen and the four level screens. Each builder plays the level designer: it creates the
// objects, fills the scripts' designer fields and binds the buttons by operation name. Main thread only.

namespace sf::core
{
class Engine;
}

namespace sf::scenes
{

/// Registers "Splash" (build number 0).
void RegisterSplash(core::Engine& engine);
/// Registers "MainMenu3" (1).
void RegisterMainMenu(core::Engine& engine);
/// Registers "vehicleSelection", the showroom (2).
void RegisterShowroom(core::Engine& engine);
/// Registers "LevelSelection", the category screen (3).
void RegisterLevelSelection(core::Engine& engine);
/// Registers "Levels1".."Levels4", the level screens (4-7).
void RegisterLevelScreens(core::Engine& engine);

} // namespace sf::scenes
