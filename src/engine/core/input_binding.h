#pragma once
// Bindings of input actions to physical controls, and their text forms: the names stored in the settings file
// ("left/right, a/d", "pad_left_x", "mouse_left") and the names shown to the player ("Left/Right, A/D").
// Pure functions; main thread only, like the input they describe.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{

/// The two families of controls a binding belongs to; also what GetLastDevice reports.
enum class InputDevice : uint8_t
{
    KeyboardMouse,
    Gamepad,
};

/// How the pad in use labels its face buttons (the bottom, right, left and top one).
enum class PadFaceLabels : uint8_t
{
    Letters, ///< A, B, X, Y.
    Shapes,  ///< Cross, Circle, Square, Triangle.
};

/// What kind of physical control an InputSource reads.
enum class SourceKind : uint8_t
{
    Key,         ///< code: Key
    MouseButton, ///< code: 0 left, 1 right, 2 middle
    MouseMotion, ///< code: 0 x (right positive), 1 y (up positive)
    MouseWheel,  ///< code 0; away from the player is positive
    PadButton,   ///< code: PadButton
    PadAxis,     ///< code: PadAxis; stick y reads up as positive
};

/// One physical control, or one half of an axis (`sign` +1 or -1; 0 is the whole control).
struct InputSource
{
    SourceKind kind = SourceKind::Key;
    uint8_t code = 0;
    int8_t sign = 0;

    friend bool operator==(const InputSource&, const InputSource&) = default;
};

/// A source, or a pair of them acting as the two ends of an axis ("a/d": a is -1, d is +1).
struct Binding
{
    InputSource positive;
    std::optional<InputSource> negative;

    friend bool operator==(const Binding&, const Binding&) = default;
};

/// "a", "escape", "mouse_left", "mouse_x", "wheel", "pad_a", "pad_left_x", "pad_right_trigger"; a half axis
/// ends in "+" or "-" ("pad_left_x-", "wheel+").
[[nodiscard]] std::string FormatSource(const InputSource& source);
/// The source a name stands for (case-insensitive), or nothing.
[[nodiscard]] std::optional<InputSource> ParseSource(std::string_view name);
/// What a player reads on screen: "A", "Esc", "Left Mouse", "Wheel", "Pad Back", "Left Stick X", "Right Trigger".
/// The face buttons as `labels` print them: "Pad Cross" for the bottom one of a pad with shapes.
[[nodiscard]] std::string DisplayNameOf(const InputSource& source, PadFaceLabels labels = PadFaceLabels::Letters);
/// A list as the player reads it: "Left/Right, A/D"; empty for no bindings.
[[nodiscard]] std::string DisplayNameOf(std::span<const Binding> bindings,
                                        PadFaceLabels labels = PadFaceLabels::Letters);
/// KeyboardMouse for keys and the mouse, Gamepad for the pad.
[[nodiscard]] InputDevice DeviceOf(const InputSource& source);
/// Bindings separated by commas ("left/right, a/d"); nothing when any part is not a source name or a pair mixes
/// devices. An empty text is an empty list (the action is unbound on that device).
[[nodiscard]] std::optional<std::vector<Binding>> ParseBindings(std::string_view text);
/// The text ParseBindings reads back to the same list, in lower case.
[[nodiscard]] std::string FormatBindings(std::span<const Binding> bindings);

} // namespace sf::core
