#pragma once
// The game's engine as the app runs it: every engine module (modules::InstallEngineModules, the one assembly that
// tests and benchmarks share) and then the platform services.

#include <filesystem>

namespace sf::core
{
class Engine;
class FileSystem;
} // namespace sf::core

namespace sf::app
{

/// Adds every engine module, then the platform services: the house advertising service (its consent answer kept
/// in `dataDir`, or only for this run when `dataDir` is empty) and the web pages opened with the desktop's opener.
/// `fileSystem` must outlive the engine.
void AssembleEngine(core::Engine& engine, core::FileSystem& fileSystem, const std::filesystem::path& dataDir);

} // namespace sf::app
