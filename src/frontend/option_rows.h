#pragma once
// The options screen's rows: which settings key each row changes, its label, how a step moves it and how its value
// reads; and the actions the player can remap, with the words the screens use for them. One table for the options
// screen and the controls help. Main thread only.

#include <span>
#include <string>
#include <string_view>

namespace sf::core
{
class Settings;
}

namespace sf::frontend
{

/// How a row's value moves and reads.
enum class OptionKind
{
    Volume,      ///< 0..1 in tenths, read "80 %".
    Toggle,      ///< On or off.
    Percent,     ///< A whole percentage in steps (the UI scale).
    FrameCap,    ///< Frames a second from a short list; 0 reads "Display rate".
    Quality,     ///< "low", "medium", "high".
    RenderScale, ///< The 3D view's resolution in percent from a short list; 0 reads "Auto".
    DeadZone,    ///< 0..0.6 in twentieths, read as a percentage.
    Sensitivity, ///< A factor in quarters, read "x1.25".
};

/// One row of settings.
struct OptionRow
{
    std::string_view key;
    std::string_view label;
    OptionKind kind;
};

/// Every settings row of the options screen (the resolution, which is confirmed before it stays, is not one).
[[nodiscard]] std::span<const OptionRow> OptionRows();
/// The row of `key`, or nullptr.
[[nodiscard]] const OptionRow* FindOptionRow(std::string_view key);

/// Moves the row's setting one step up (`direction` > 0) or down, within its range; a toggle flips either way.
/// False for a key that is no row.
bool StepOption(core::Settings& settings, std::string_view key, int direction);
/// What the row shows: "80 %", "On", "Display rate", "Medium", "x1.25"; empty for a key that is no row.
[[nodiscard]] std::string DescribeOption(const core::Settings& settings, std::string_view key);

/// An action the player may remap, in the screens' words.
struct RemappableAction
{
    std::string_view action;
    std::string_view label;
};
/// Every action of the game a player uses, in the order the options screen lists them.
[[nodiscard]] std::span<const RemappableAction> RemappableActions();
/// The label of an action ("Fire 1"), or the action's own name when it has none.
[[nodiscard]] std::string_view ActionLabel(std::string_view action);

} // namespace sf::frontend
