#pragma once
// Registers the class tables of the front-end scripts so their operations, fields and statics can be reached by
// name (button bindings, delayed calls, automation) before any of their objects exist. Call once at start.
// Main thread only.

namespace sf::frontend
{

/// Builds the class tables of every front-end script.
void RegisterFrontendClasses();

} // namespace sf::frontend
