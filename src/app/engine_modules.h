#pragma once
// Puts the engine modules into an engine in frame order (physics, animation, navigation, UI, audio,
// rendering) and declares the settings they read, then the platform services. Shared by the game runner and
// the app's tests.

#include <filesystem>

namespace sf::core
{
class Engine;
class FileSystem;
}  // namespace sf::core

namespace sf::app
{

/// Adds every module subsystem to the engine and applies the player's settings to them.
void InstallEngineModules(core::Engine& engine);

/// Adds the platform services: the house advertising service (its consent answer kept in `dataDir`, or only for
/// this run when `dataDir` is empty) and the
/// web pages opened with the desktop's opener. `fileSystem` must outlive the engine.
void InstallPlatformServices(core::Engine& engine, core::FileSystem& fileSystem, const std::filesystem::path& dataDir);

}  // namespace sf::app
