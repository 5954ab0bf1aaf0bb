#include "engine/core/input_actions.h"

#include "engine/core/assert.h"
#include "engine/core/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sf::core
{
namespace
{

constexpr std::array<std::string_view, 3> kMouseButtonNames = {"mouse_left", "mouse_right", "mouse_middle"};
constexpr std::array<std::string_view, 2> kMouseMotionNames = {"mouse_x", "mouse_y"};
constexpr std::string_view kWheelName = "wheel";
constexpr std::string_view kPadPrefix = "pad_";
constexpr std::array<std::string_view, static_cast<size_t>(PadAxis::Count)> kPadAxisNames = {
    "left_x", "left_y", "right_x", "right_y", "left_trigger", "right_trigger",
};
constexpr std::array<std::string_view, static_cast<size_t>(PadAxis::Count)> kPadAxisDisplayNames = {
    "Left Stick X", "Left Stick Y", "Right Stick X", "Right Stick Y", "Left Trigger", "Right Trigger",
};

// How fast a smoothed axis follows its raw value, in units per real second.
constexpr float kAxisSensitivity = 3.0f;

std::string Lower(std::string_view text)
{
    std::string out(text);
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

// Motion and wheel are amounts per frame, not positions: they add on top of the [-1, 1] sum of the rest.
bool IsUnbounded(SourceKind kind)
{
    return kind == SourceKind::MouseMotion || kind == SourceKind::MouseWheel;
}

// A stick's two axes share one radial dead zone, so a diagonal push is not cut to a cross; outside it the value is
// rescaled so that it starts from zero at the edge of the zone.
float StickComponent(const Input& input, PadAxis x, PadAxis y, bool wantY)
{
    // Stick up reads negative on SDL controllers; up is positive here.
    const float vx = input.GetPadAxis(x);
    const float vy = -input.GetPadAxis(y);
    const float length = std::sqrt(vx * vx + vy * vy);
    if (length < kStickDeadZone)
    {
        return 0.0f;
    }
    const float scale = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone)) / length;
    return (wantY ? vy : vx) * scale;
}

float PadAxisValue(const Input& input, PadAxis axis)
{
    switch (axis)
    {
    case PadAxis::LeftX:
    case PadAxis::LeftY:
        return StickComponent(input, PadAxis::LeftX, PadAxis::LeftY, axis == PadAxis::LeftY);
    case PadAxis::RightX:
    case PadAxis::RightY:
        return StickComponent(input, PadAxis::RightX, PadAxis::RightY, axis == PadAxis::RightY);
    case PadAxis::LeftTrigger:
    case PadAxis::RightTrigger:
    {
        const float pull = input.GetPadAxis(axis);
        return pull < kTriggerDeadZone ? 0.0f : (pull - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
    }
    case PadAxis::Count:
        break;
    }
    return 0.0f;
}

float SourceValue(const Input& input, const InputSource& source)
{
    float value = 0.0f;
    switch (source.kind)
    {
    case SourceKind::Key:
        value = input.GetKey(static_cast<Key>(source.code)) ? 1.0f : 0.0f;
        break;
    case SourceKind::MouseButton:
        value = input.GetMouseButton(source.code) ? 1.0f : 0.0f;
        break;
    case SourceKind::MouseMotion:
        // Window y grows downwards; moving the mouse up is positive.
        value = (source.code == 0 ? input.GetMouseMotion().x : -input.GetMouseMotion().y) * kMouseAxisPerPixel;
        break;
    case SourceKind::MouseWheel:
        value = input.GetScroll();
        break;
    case SourceKind::PadButton:
        value = input.GetPadButton(static_cast<PadButton>(source.code)) ? 1.0f : 0.0f;
        break;
    case SourceKind::PadAxis:
        value = PadAxisValue(input, static_cast<PadAxis>(source.code));
        break;
    }
    return source.sign == 0 ? value : std::max(0.0f, static_cast<float>(source.sign) * value);
}

float BindingValue(const Input& input, const Binding& binding)
{
    const float positive = SourceValue(input, binding.positive);
    return binding.negative ? positive - SourceValue(input, *binding.negative) : positive;
}

bool Overlaps(const InputSource& a, const InputSource& b)
{
    return a.kind == b.kind && a.code == b.code && (a.sign == 0 || b.sign == 0 || a.sign == b.sign);
}

bool Overlaps(const Binding& a, const Binding& b)
{
    const auto touches = [](const Binding& binding, const InputSource& source)
    { return Overlaps(binding.positive, source) || (binding.negative && Overlaps(*binding.negative, source)); };
    return touches(a, b.positive) || (b.negative && touches(a, *b.negative));
}

bool ReadTogether(ActionContext a, ActionContext b)
{
    return a == ActionContext::Global || b == ActionContext::Global || a == b;
}

// Eases towards the raw value; a reversal snaps through zero first, as players expect from keys.
float Smooth(float smoothed, float raw, float unscaledDeltaTime)
{
    if (raw != 0.0f && smoothed != 0.0f && (raw > 0.0f) != (smoothed > 0.0f))
    {
        smoothed = 0.0f;
    }
    const float step = kAxisSensitivity * unscaledDeltaTime;
    return std::fabs(raw - smoothed) <= step ? raw : smoothed + std::copysign(step, raw - smoothed);
}

size_t SlotOf(InputDevice device)
{
    return static_cast<size_t>(device);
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

std::string DisplayNameOf(const InputSource& source)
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
        name =
            source.kind == SourceKind::MouseButton ? TitleCase(formatted.substr(6)) + " Mouse" : TitleCase(formatted);
        break;
    }
    case SourceKind::PadButton:
        name = "Pad " + TitleCase(PadButtonName(static_cast<PadButton>(source.code)));
        break;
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

std::optional<std::vector<Binding>> ParseBindings(std::string_view text)
{
    std::vector<Binding> bindings;
    if (Trim(text).empty())
    {
        return bindings;
    }
    size_t start = 0;
    for (;;)
    {
        const size_t comma = text.find(',', start);
        const std::string_view part = Trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        const size_t slash = part.find('/');
        Binding binding;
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
    std::string text;
    for (const Binding& binding : bindings)
    {
        if (!text.empty())
        {
            text += ", ";
        }
        if (binding.negative)
        {
            text += FormatSource(*binding.negative) + "/";
        }
        text += FormatSource(binding.positive);
    }
    return text;
}

ActionMap::ActionMap(std::span<const ActionDesc> table)
{
    m_actions.reserve(table.size());
    for (const ActionDesc& desc : table)
    {
        SF_ASSERT(!Find(desc.name), "an action is declared once");
        Action action{.desc = desc, .bindings = {}};
        const std::optional<std::vector<Binding>> keyboardMouse = ParseBindings(desc.keyboardMouse);
        const std::optional<std::vector<Binding>> gamepad = ParseBindings(desc.gamepad);
        SF_ASSERT(keyboardMouse && gamepad, "default bindings name known controls");
        action.bindings[SlotOf(InputDevice::KeyboardMouse)] = keyboardMouse.value_or(std::vector<Binding>{});
        action.bindings[SlotOf(InputDevice::Gamepad)] = gamepad.value_or(std::vector<Binding>{});
        m_actions.push_back(std::move(action));
    }
}

void ActionMap::Update(const Input& input, float unscaledDeltaTime)
{
    for (Action& action : m_actions)
    {
        float bounded = input.GetVirtualAxis(action.desc.name);
        float unbounded = 0.0f;
        float strongest = std::fabs(bounded);
        for (const std::vector<Binding>& list : action.bindings)
        {
            for (const Binding& binding : list)
            {
                const float value = BindingValue(input, binding);
                (IsUnbounded(binding.positive.kind) ? unbounded : bounded) += value;
                strongest = std::max(strongest, std::fabs(value));
            }
        }
        action.raw = action.desc.kind == ActionKind::Button ? strongest : std::clamp(bounded, -1.0f, 1.0f) + unbounded;
        action.smoothed = action.desc.smoothed ? Smooth(action.smoothed, action.raw, unscaledDeltaTime) : action.raw;
        const bool wasHeld = action.held;
        action.held = strongest >= (wasHeld ? kReleasePoint : kPressPoint);
        action.pressed = action.held && !wasHeld;
        action.released = !action.held && wasHeld;
    }
}

std::optional<size_t> ActionMap::Find(std::string_view name) const
{
    for (size_t i = 0; i < m_actions.size(); ++i)
    {
        if (m_actions[i].desc.name == name)
        {
            return i;
        }
    }
    return std::nullopt;
}

std::span<const Binding> ActionMap::GetBindings(size_t index, InputDevice device) const
{
    SF_ASSERT(index < m_actions.size(), "action indices come from Find");
    return index < m_actions.size() ? std::span<const Binding>(m_actions[index].bindings[SlotOf(device)])
                                    : std::span<const Binding>();
}

void ActionMap::SetBindings(size_t index, InputDevice device, std::vector<Binding> bindings)
{
    SF_ASSERT(index < m_actions.size(), "action indices come from Find");
    if (index < m_actions.size())
    {
        m_actions[index].bindings[SlotOf(device)] = std::move(bindings);
    }
}

std::optional<BindingHolder> ActionMap::FindConflict(size_t index, const Binding& binding) const
{
    SF_ASSERT(index < m_actions.size(), "action indices come from Find");
    const ActionContext context = index < m_actions.size() ? m_actions[index].desc.context : ActionContext::Global;
    for (size_t other = 0; other < m_actions.size(); ++other)
    {
        if (other == index || !ReadTogether(context, m_actions[other].desc.context))
        {
            continue;
        }
        for (const InputDevice device : {InputDevice::KeyboardMouse, InputDevice::Gamepad})
        {
            for (const Binding& held : m_actions[other].bindings[SlotOf(device)])
            {
                if (Overlaps(held, binding))
                {
                    return BindingHolder{std::string(m_actions[other].desc.name), device};
                }
            }
        }
    }
    return std::nullopt;
}

float ActionMap::GetRaw(size_t index) const
{
    return index < m_actions.size() ? m_actions[index].raw : 0.0f;
}

float ActionMap::GetSmoothed(size_t index) const
{
    return index < m_actions.size() ? m_actions[index].smoothed : 0.0f;
}

bool ActionMap::IsHeld(size_t index) const
{
    return index < m_actions.size() && m_actions[index].held;
}

bool ActionMap::IsPressed(size_t index) const
{
    return index < m_actions.size() && m_actions[index].pressed;
}

bool ActionMap::IsReleased(size_t index) const
{
    return index < m_actions.size() && m_actions[index].released;
}

} // namespace sf::core
