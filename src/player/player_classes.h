#pragma once
// Registers the class tables of the player robot's scripts and of the platform components they drive, so that
// their operations, fields and statics can be reached by name (delayed calls, buttons, automation) before any of
// their objects exist. Call once at start, before the first scene loads. Main thread only.

namespace sf::player
{

/// Builds the class tables of the transformation controller, the follow camera, the joystick handler, the thrust
/// scripts and the appearance scripts, and of the virtual joystick, vehicle controller, minimap and cameras.
void RegisterPlayerClasses();

} // namespace sf::player
