#pragma once
// Runs the game: storage, engine, scenes, then frames until the game quits, the frame count is reached
// or a signal arrives. Returns the process exit code.

#include "app/launch_options.h"

namespace sf::app
{

/// Runs one session of the game with these options.
int RunGame(const LaunchOptions& options);

} // namespace sf::app
