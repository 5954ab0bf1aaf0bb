#pragma once
// Registers the class tables of the game state and level play, so that their operations, fields and statics can
// be reached by name (delayed calls, button bindings, automation, the --level option) before any of their objects
// exist. Call once at start, before the first scene loads. Main thread only.

namespace sf::level
{

/// Builds the class tables of GlobalScripts, DeveloperOptions, TimeController, GameDialogs_KR41 and
/// DeveloperResultKeys.
void RegisterLevelClasses();

} // namespace sf::level
