#pragma once
// The colours that carry meaning on the HUD and the panels (the player's own state, enemy markers, locks, health,
// success, failure, warnings), in the game's look and in a colour-blind safe set whose pairs stay apart for
// players with protanopia, deuteranopia or tritanopia. Colour never works alone: each role also has a shape and a
// word. Pure; main thread only like the UI that uses it.

#include "engine/ui/markup.h"

#include <span>
#include <string_view>

namespace sf::core
{
class Engine;
}

namespace sf::scenes
{

/// What a colour tells the player.
enum class HudRole
{
    PlayerState, ///< The player's own machine and numbers.
    EnemyMarker,
    TargetLock,
    HealthFull,
    HealthLow,
    Success,
    Failure,
    Warning, ///< Time running out, offers.
};

/// The colour, shape and word of a role.
struct HudLook
{
    ui::Color colour;
    std::string_view shape; ///< A glyph drawn beside or instead of the colour: "\u25B2".
    std::string_view word;  ///< "ENEMY", "LOW".
};

/// The look of `role`, from the colour-blind safe set when `colourSafe`.
[[nodiscard]] HudLook LookOf(HudRole role, bool colourSafe);
/// The look of `role` in the set the player chose ("accessibility.colour_safe_hud").
[[nodiscard]] HudLook LookOf(HudRole role, core::Engine& engine);
/// Every role, for tables.
[[nodiscard]] std::span<const HudRole> HudRoles();

} // namespace sf::scenes
