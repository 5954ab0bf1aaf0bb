#pragma once
// Registers the class tables of the scene props, so that their operations and fields can be reached by name
// (animation events, bindings, automation) before any of their objects exist. Call once at start. Main thread only.

namespace sf::props
{

/// Builds the class tables of the level prop pickers, the demonstration scene's scripts and the ambient motion.
void RegisterPropsClasses();

} // namespace sf::props
