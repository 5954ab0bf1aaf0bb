#pragma once
// GlobalScripts: the holder of the process-wide fields that the scenes hand to each other, above all the index
// of the level being played. It is never put on an object; its class table exists so the fields can be read and
// written by name (automation, the --level option). The fields live for the whole program and survive every scene
// load. Main thread only.

#include "engine/core/script.h"

#include <cstdint>

namespace sf::state
{

/// The game's phase; declared for the scenes, no script reads or writes it.
enum class GameState : int32_t
{
    GameReady = 0,
    GamePlaying = 1,
};

/// Process-wide fields shared by every scene, all zero / false at program start.
class GlobalScripts final : public core::Script
{
    SF_CLASS(GlobalScripts, core::Script)

  public:
    /// Declared for the scenes; nothing reads or writes it.
    static inline int32_t mainmenu_checkbt = 0;
    /// Declared for the scenes; nothing reads or writes it.
    static inline GameState gameState = GameState::GameReady;
    /// Declared for the scenes; nothing reads or writes it.
    static inline float damage_player = 0.0f;
    /// Declared for the scenes; nothing reads or writes it.
    static inline bool HeadShot = false;
    /// Declared for the scenes; nothing reads or writes it.
    static inline int32_t DimndCount = 0;
    /// The level being played or about to be played, 0-19 (see level_index.h). Written by the level screens and
    /// the Next button; read by every gameplay script that sets a level up.
    static inline int32_t CurrLevelIndex = 0;
    /// Declared for the scenes; nothing reads or writes it.
    static inline bool currIndex = false;
};

} // namespace sf::state
