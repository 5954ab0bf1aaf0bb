#pragma once
// Developer options: switched on by the --developer command-line option before the first scene loads (the runner
// sets "DeveloperOptions.enabled" through the class table, so it needs no game header). Scenes read them to offer
// developer keys (results on demand). Off in a player's game. Main thread only.

#include "engine/core/script.h"

namespace sf::state
{

/// What the developer option turns on. Never put on an object; its class table makes the field reachable by name.
class DeveloperOptions final : public core::Script
{
    SF_CLASS(DeveloperOptions, core::Script)

  public:
    /// Developer keys and tools are available.
    static inline bool enabled = false;
};

} // namespace sf::state
