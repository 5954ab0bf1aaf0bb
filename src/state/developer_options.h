#pragma once
// Developer options: switched on by the --developer command-line option before the first scene loads. Scenes
// read them to offer developer keys (results on demand). Off in a player's game. Main thread only.

namespace sf::state
{

/// What the developer option turns on.
struct DeveloperOptions
{
    /// Developer keys and tools are available.
    static inline bool enabled = false;
};

} // namespace sf::state
