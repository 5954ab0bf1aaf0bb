#pragma once
// "Demonstration": the staged demonstration scene. The camera flies a path over a walled course, then rides the
// creature as the door opens; the creature runs the course of checkpoints, walls and constructions and catches
// the dummies. Opened with `shiftframe --scene Demonstration`. Main thread only.

#include <string_view>

namespace sf::core
{
class Engine;
}

namespace sf::scenes
{

inline constexpr std::string_view kDemonstrationScene = "Demonstration";

/// Registers the scene by name (it is not in the build list) with its scripts' class tables.
void RegisterDemonstration(core::Engine& engine);

} // namespace sf::scenes
