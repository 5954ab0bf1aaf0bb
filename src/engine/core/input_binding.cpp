/*
 * Turns control names into InputSource and Binding values and back, in one spelling for storage
 * and one for the screen. ParseBindings cuts a list at commas and slashes and hands each name to
 * ParseSource, which takes off a half-axis sign and looks the rest up. FormatBindings and the list
 * form of DisplayNameOf go the other way through JoinBindings and differ in the function that
 * spells one source. The stored-name tables serve both directions: the index found while parsing
 * is the code that formatting uses to fetch the name. No state is kept, and text that does not
 * parse comes back as an empty optional.
 */
#include "engine/core/input_binding.h"

#include "engine/core/input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sf::core
{
namespace
{

// The position of a name is the code stored in InputSource, so reordering this table or the next
// changes which control a code means.
constexpr std::array<std::string_view, 3> kMouseButtonNames = {"mouse_left", "mouse_right", "mouse_middle"};
constexpr std::array<std::string_view, 2> kMouseMotionNames = {"mouse_x", "mouse_y"};
constexpr std::string_view kWheelName = "wheel";
// Keeps pad names apart from key names: "a" is a key and "pad_a" a pad button.
constexpr std::string_view kPadPrefix = "pad_";
// Must follow the order of PadAxis, because the index is used as the axis code. A list that is too
// short still compiles and leaves empty names at the end.
constexpr std::array<std::string_view, static_cast<size_t>(PadAxis::Count)> kPadAxisNames = {
    "left_x", "left_y", "right_x", "right_y", "left_trigger", "right_trigger",
};
constexpr std::array<std::string_view, static_cast<size_t>(PadAxis::Count)> kPadAxisDisplayNames = {
    "Left Stick X", "Left Stick Y", "Right Stick X", "Right Stick Y", "Left Trigger", "Right Trigger",
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values,
    // which bytes outside ASCII can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
    {
        return {};
    }
    // A character other than a blank exists at this point, so the second search cannot fail. For "
    // a/d " first is 2 and the last match is 4, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "left_shift" -> "Left Shift".
std::string TitleCase(std::string_view name)
{
    std::string out(name);
    bool wordStart = true;
    for (char& c : out)
    {
        if (c == '_')
        {
            c = ' ';
            wordStart = true;
            continue;
        }
        if (wordStart)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        wordStart = false;
    }
    return out;
}

template <size_t N> std::optional<uint8_t> IndexOf(const std::array<std::string_view, N>& names, std::string_view name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found != names.end() ? std::optional<uint8_t>(static_cast<uint8_t>(found - names.begin())) : std::nullopt;
}

// Looks up a name that is already in lower case and without its sign, so every result has sign 0;
// ParseSource fills in the real one.
std::optional<InputSource> ParseWholeSource(const std::string& name)
{
    if (name == kWheelName)
    {
        return InputSource{.kind = SourceKind::MouseWheel, .code = 0, .sign = 0};
    }
    if (const std::optional<uint8_t> button = IndexOf(kMouseButtonNames, name))
    {
        return InputSource{.kind = SourceKind::MouseButton, .code = *button, .sign = 0};
    }
    if (const std::optional<uint8_t> motion = IndexOf(kMouseMotionNames, name))
    {
        return InputSource{.kind = SourceKind::MouseMotion, .code = *motion, .sign = 0};
    }
    // A name with the pad prefix is settled in this block: an unknown one fails here and is not
    // tried as a key.
    if (name.starts_with(kPadPrefix))
    {
        const std::string_view rest = std::string_view(name).substr(kPadPrefix.size());
        if (const std::optional<PadButton> button = PadButtonFromName(rest))
        {
            return InputSource{.kind = SourceKind::PadButton, .code = static_cast<uint8_t>(*button), .sign = 0};
        }
        if (const std::optional<uint8_t> axis = IndexOf(kPadAxisNames, rest))
        {
            return InputSource{.kind = SourceKind::PadAxis, .code = *axis, .sign = 0};
        }
        return std::nullopt;
    }
    if (const std::optional<Key> key = KeyFromName(name))
    {
        return InputSource{.kind = SourceKind::Key, .code = static_cast<uint8_t>(*key), .sign = 0};
    }
    return std::nullopt;
}

bool IsAnalog(SourceKind kind)
{
    return kind == SourceKind::MouseMotion || kind == SourceKind::MouseWheel || kind == SourceKind::PadAxis;
}

// "a/d, left/right" with each source spelt by `name`.
template <typename NameOf> std::string JoinBindings(std::span<const Binding> bindings, NameOf name)
{
    std::string text;
    for (const Binding& binding : bindings)
    {
        if (!text.empty())
        {
            text += ", ";
        }
        // The negative end is written first, which is the order ParseBindings expects around the
        // slash.
        if (binding.negative)
        {
            text += name(*binding.negative);
            text += "/";
        }
        text += name(binding.positive);
    }
    return text;
}

} // namespace

std::string FormatSource(const InputSource& source)
{
    std::string name;
    switch (source.kind)
    {
    case SourceKind::Key:
        name = KeyName(static_cast<Key>(source.code));
        break;
    case SourceKind::MouseButton:
        // Clamping the index keeps an out-of-range code inside the table: code 7 reads as the last
        // name, "mouse_middle".
        name = kMouseButtonNames[std::min<size_t>(source.code, kMouseButtonNames.size() - 1)];
        break;
    case SourceKind::MouseMotion:
        name = kMouseMotionNames[std::min<size_t>(source.code, kMouseMotionNames.size() - 1)];
        break;
    case SourceKind::MouseWheel:
        name = kWheelName;
        break;
    case SourceKind::PadButton:
        name = std::string(kPadPrefix) + std::string(PadButtonName(static_cast<PadButton>(source.code)));
        break;
    case SourceKind::PadAxis:
        name = std::string(kPadPrefix) +
               std::string(kPadAxisNames[std::min<size_t>(source.code, kPadAxisNames.size() - 1)]);
        break;
    }
    if (source.sign != 0)
    {
        name += source.sign > 0 ? '+' : '-';
    }
    return name;
}

std::optional<InputSource> ParseSource(std::string_view name)
{
    std::string lower = Lower(Trim(name));
    int8_t sign = 0;
    // The length test keeps a lone "+" or "-" as a name instead of reducing it to an empty one.
    // "Wheel+" becomes "wheel+", then sign 1 and the name "wheel".
    if (lower.size() > 1 && (lower.back() == '+' || lower.back() == '-'))
    {
        sign = lower.back() == '+' ? 1 : -1;
        lower.pop_back();
    }
    std::optional<InputSource> source = ParseWholeSource(lower);
    if (!source || (sign != 0 && !IsAnalog(source->kind)))
    {
        return std::nullopt; // only an axis has halves
    }
    source->sign = sign;
    return source;
}

std::string DisplayNameOf(const InputSource& source, PadFaceLabels labels)
{
    std::string name;
    switch (source.kind)
    {
    case SourceKind::Key:
    {
        const Key key = static_cast<Key>(source.code);
        name = key == Key::Escape ? "Esc" : key == Key::Return ? "Enter" : TitleCase(KeyName(key));
        break;
    }
    case SourceKind::MouseButton:
    case SourceKind::MouseMotion:
    case SourceKind::MouseWheel:
    {
        // "mouse_left" -> "Left Mouse", "mouse_x" -> "Mouse X", "wheel" -> "Wheel".
        const std::string formatted = FormatSource({.kind = source.kind, .code = source.code, .sign = 0});
        // Dropping 6 characters removes "mouse_", so the button word can be put in front of
        // "Mouse".
        name =
            source.kind == SourceKind::MouseButton ? TitleCase(formatted.substr(6)) + " Mouse" : TitleCase(formatted);
        break;
    }
    case SourceKind::PadButton:
    {
        // Indexed by the pad button code, so this relies on codes 0 to 3 being the bottom, right,
        // left and top face buttons. Other buttons keep their ordinary name under either
        // labelling.
        static constexpr std::array<std::string_view, 4> kShapes = {"Cross", "Circle", "Square", "Triangle"};
        const bool face = source.code < kShapes.size();
        name = "Pad " + (labels == PadFaceLabels::Shapes && face
                             ? std::string(kShapes[source.code])
                             : TitleCase(PadButtonName(static_cast<PadButton>(source.code))));
        break;
    }
    case SourceKind::PadAxis:
        name = kPadAxisDisplayNames[std::min<size_t>(source.code, kPadAxisDisplayNames.size() - 1)];
        break;
    }
    if (source.sign != 0)
    {
        name += source.sign > 0 ? " +" : " -";
    }
    return name;
}

InputDevice DeviceOf(const InputSource& source)
{
    return source.kind == SourceKind::PadButton || source.kind == SourceKind::PadAxis ? InputDevice::Gamepad
                                                                                      : InputDevice::KeyboardMouse;
}

// Fails as a whole on the first bad part, so a caller gets the complete list or nothing, not the
// parts that happened to parse.
std::optional<std::vector<Binding>> ParseBindings(std::string_view text)
{
    std::vector<Binding> bindings;
    if (Trim(text).empty())
    {
        // An empty list is a valid result, distinct from the std::nullopt of a failed parse;
        // callers rely on this to tell an unbound action from bad text.
        return bindings;
    }
    size_t start = 0;
    for (;;)
    {
        const size_t comma = text.find(',', start);
        // Without a further comma the length is npos, which takes the rest of the text. In
        // "left/right, a/d" the comma is at 10, so the first part has length 10 and the second
        // starts at 11 with a blank that Trim removes.
        const std::string_view part = Trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        const size_t slash = part.find('/');
        Binding binding;
        // The name after the slash, or the whole part when there is none, is the positive end.
        // ParseSource trims again, so "a / d" works too.
        const std::optional<InputSource> positive =
            ParseSource(slash == std::string_view::npos ? part : part.substr(slash + 1));
        if (!positive)
        {
            return std::nullopt;
        }
        binding.positive = *positive;
        if (slash != std::string_view::npos)
        {
            binding.negative = ParseSource(part.substr(0, slash));
            // Both ends of a pair must belong to one device. InputBindings depends on this: it
            // checks the device of the positive end alone.
            if (!binding.negative || DeviceOf(*binding.negative) != DeviceOf(*positive))
            {
                return std::nullopt;
            }
        }
        bindings.push_back(binding);
        if (comma == std::string_view::npos)
        {
            return bindings;
        }
        start = comma + 1;
    }
}

std::string FormatBindings(std::span<const Binding> bindings)
{
    return JoinBindings(bindings, [](const InputSource& source) { return FormatSource(source); });
}

std::string DisplayNameOf(std::span<const Binding> bindings, PadFaceLabels labels)
{
    // The lambda carries the labels along and picks the single-source overload of DisplayNameOf.
    return JoinBindings(bindings, [labels](const InputSource& source) { return DisplayNameOf(source, labels); });
}

} // namespace sf::core
