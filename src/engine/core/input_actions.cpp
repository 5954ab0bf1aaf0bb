/*
 * Works out the value and the held, pressed and released flags of named actions from the controls
 * bound to them. Once per frame Update reads each binding through Input, from source to binding to
 * action, and stores the results that the getters return until the next Update. Each action keeps
 * one binding list per device, and both lists count at the same time. Setters change bindings,
 * scale, virtual value or dead zone without recomputing anything, so their effect shows at the
 * next Update. Actions are addressed by their position in the table, which Find looks up by exact
 * name.
 */
#include "engine/core/input_actions.h"

#include "engine/core/assert.h"
#include "engine/core/input.h"

#include <algorithm>
#include <cmath>

namespace sf::core
{
namespace
{

// How fast a smoothed axis follows its raw value, in units per real second.
constexpr float kAxisSensitivity = 3.0f;

// Motion and wheel are amounts per frame, not positions: they add on top of the [-1, 1] sum of the rest.
bool IsUnbounded(SourceKind kind)
{
    return kind == SourceKind::MouseMotion || kind == SourceKind::MouseWheel;
}

// A stick's two axes share one radial dead zone, so a diagonal push is not cut to a cross; outside it the value is
// rescaled so that it starts from zero at the edge of the zone.
float StickComponent(const Input& input, PadAxis x, PadAxis y, bool wantY, float deadZone)
{
    // Stick up reads negative on SDL controllers; up is positive here.
    const float vx = input.GetPadAxis(x);
    const float vy = -input.GetPadAxis(y);
    const float length = std::sqrt(vx * vx + vy * vy);
    if (length < deadZone)
    {
        return 0.0f;
    }
    // Example with a dead zone of 0.2: a push of 0.6 straight right has length 0.6, and (0.6 -
    // 0.2) / 0.8 gives 0.5. Dividing by length turns the component into a direction. The cap at 1
    // matters in the corners, where (1, 1) has length 1.41 and each component becomes about 0.71.
    const float scale = std::min(1.0f, (length - deadZone) / (1.0f - deadZone)) / length;
    return (wantY ? vy : vx) * scale;
}

float PadAxisValue(const Input& input, PadAxis axis, float deadZone)
{
    switch (axis)
    {
    case PadAxis::LeftX:
    case PadAxis::LeftY:
        // Both axes are passed whichever one is asked for, because the dead zone depends on the
        // length of the whole push.
        return StickComponent(input, PadAxis::LeftX, PadAxis::LeftY, axis == PadAxis::LeftY, deadZone);
    case PadAxis::RightX:
    case PadAxis::RightY:
        return StickComponent(input, PadAxis::RightX, PadAxis::RightY, axis == PadAxis::RightY, deadZone);
    case PadAxis::LeftTrigger:
    case PadAxis::RightTrigger:
    {
        const float pull = input.GetPadAxis(axis);
        // Triggers use their own fixed threshold, not the deadZone argument. The rest is stretched
        // so that the value starts from 0 at the threshold and still reaches 1 at full pull.
        return pull < kTriggerDeadZone ? 0.0f : (pull - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
    }
    case PadAxis::Count:
        break;
    }
    return 0.0f;
}

float SourceValue(const Input& input, const InputSource& source, float deadZone)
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
        value = PadAxisValue(input, static_cast<PadAxis>(source.code), deadZone);
        break;
    }
    // A sign of 0 passes the value through whole. Otherwise only that half counts, and it comes
    // out positive: with sign -1, a value of -0.8 gives 0.8 and 0.3 gives 0.
    return source.sign == 0 ? value : std::max(0.0f, static_cast<float>(source.sign) * value);
}

float BindingValue(const Input& input, const Binding& binding, float deadZone)
{
    const float positive = SourceValue(input, binding.positive, deadZone);
    // Opposite controls held together cancel: 1 - 1 gives 0.
    return binding.negative ? positive - SourceValue(input, *binding.negative, deadZone) : positive;
}

bool Overlaps(const InputSource& a, const InputSource& b)
{
    // The two halves of one axis do not overlap, so each can be bound to a different action; a
    // source with sign 0 covers both halves.
    return a.kind == b.kind && a.code == b.code && (a.sign == 0 || b.sign == 0 || a.sign == b.sign);
}

bool Overlaps(const Binding& a, const Binding& b)
{
    const auto touches = [](const Binding& binding, const InputSource& source)
    { return Overlaps(binding.positive, source) || (binding.negative && Overlaps(*binding.negative, source)); };
    // Either side of one binding may clash with either side of the other, so up to four pairs are
    // compared.
    return touches(a, b.positive) || (b.negative && touches(a, *b.negative));
}

bool ReadTogether(ActionContext a, ActionContext b)
{
    // Two different contexts, neither of them Global, may share a control.
    return a == ActionContext::Global || b == ActionContext::Global || a == b;
}

// Eases towards the raw value; a reversal snaps through zero first, as players expect from keys.
float Smooth(float smoothed, float raw, float unscaledDeltaTime)
{
    // Example: from 0.6 towards -1 with 0.1 s passed, the value first drops to 0, then moves one
    // step of 0.3 to -0.3.
    if (raw != 0.0f && smoothed != 0.0f && (raw > 0.0f) != (smoothed > 0.0f))
    {
        smoothed = 0.0f;
    }
    const float step = kAxisSensitivity * unscaledDeltaTime;
    // Lands exactly on raw once it is within a step, so it neither overshoots nor swings around
    // the target. From 0 to 1 in frames of 0.1 s it goes 0.3, 0.6, 0.9, 1.
    return std::fabs(raw - smoothed) <= step ? raw : smoothed + std::copysign(step, raw - smoothed);
}

// The enum value is the index into an action's bindings, so the order of InputDevice decides which
// list is which.
size_t SlotOf(InputDevice device)
{
    return static_cast<size_t>(device);
}

} // namespace

ActionMap::ActionMap(std::span<const ActionDesc> table)
{
    m_actions.reserve(table.size());
    for (const ActionDesc& desc : table)
    {
        // Find returns the first match, so a second action of the same name could not be reached
        // by name.
        SF_ASSERT(!Find(desc.name), "an action is declared once");
        Action action{.desc = desc, .bindings = {}};
        const std::optional<std::vector<Binding>> keyboardMouse = ParseBindings(desc.keyboardMouse);
        const std::optional<std::vector<Binding>> gamepad = ParseBindings(desc.gamepad);
        SF_ASSERT(keyboardMouse && gamepad, "default bindings name known controls");
        // Text that does not parse leaves this device's list empty.
        action.bindings[SlotOf(InputDevice::KeyboardMouse)] = keyboardMouse.value_or(std::vector<Binding>{});
        action.bindings[SlotOf(InputDevice::Gamepad)] = gamepad.value_or(std::vector<Binding>{});
        m_actions.push_back(std::move(action));
    }
}

void ActionMap::Update(const Input& input, float unscaledDeltaTime)
{
    for (Action& action : m_actions)
    {
        // The virtual value joins the clamped sum, so a virtual 1 and a held key still give 1, not
        // 2.
        float bounded = action.virtualValue;
        float unbounded = 0.0f;
        float strongest = std::fabs(bounded);
        for (const std::vector<Binding>& list : action.bindings)
        {
            for (const Binding& binding : list)
            {
                // The kind of the positive source decides for the whole binding whether it goes
                // into the clamped sum.
                const float value = BindingValue(input, binding, m_stickDeadZone);
                (IsUnbounded(binding.positive.kind) ? unbounded : bounded) += value;
                strongest = std::max(strongest, std::fabs(value));
            }
        }
        // A button takes the strongest size, without sign or scale. An axis with a stick at 0.7, a
        // key at 1, motion of 0.25 and scale 2 gives (1 + 0.25) * 2 = 2.5.
        action.raw = action.desc.kind == ActionKind::Button
                         ? strongest
                         : (std::clamp(bounded, -1.0f, 1.0f) + unbounded) * action.scale;
        // Eases towards the scaled value at a fixed rate, so a larger scale takes longer to reach:
        // a raw value of 2 needs about 0.67 s from zero.
        action.smoothed = action.desc.smoothed ? Smooth(action.smoothed, action.raw, unscaledDeltaTime) : action.raw;
        const bool wasHeld = action.held;
        // Tests the strongest single input, not raw: two bindings giving 1 and -1 sum to 0, yet
        // the action counts as held. The threshold depends on the previous state, so a release
        // point below the press point keeps a wavering trigger from flickering.
        action.held = strongest >= (wasHeld ? kReleasePoint : kPressPoint);
        // Edges come from comparing with the previous Update, so they last until the next one.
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
    // The span looks into the action's own list; a later SetBindings for the same action and
    // device makes it invalid.
    return index < m_actions.size() ? std::span<const Binding>(m_actions[index].bindings[SlotOf(device)])
                                    : std::span<const Binding>();
}

void ActionMap::SetBindings(size_t index, InputDevice device, std::vector<Binding> bindings)
{
    SF_ASSERT(index < m_actions.size(), "action indices come from Find");
    if (index < m_actions.size())
    {
        // Replaces the whole list without looking for clashes; FindConflict is a separate question
        // for the caller to ask first.
        m_actions[index].bindings[SlotOf(device)] = std::move(bindings);
    }
}

std::optional<BindingHolder> ActionMap::FindConflict(size_t index, const Binding& binding) const
{
    SF_ASSERT(index < m_actions.size(), "action indices come from Find");
    // A bad index falls back to Global, which is compared with the actions of every context.
    const ActionContext context = index < m_actions.size() ? m_actions[index].desc.context : ActionContext::Global;
    for (size_t other = 0; other < m_actions.size(); ++other)
    {
        // The action itself is skipped, so a control it already uses is not reported as a
        // conflict.
        if (other == index || !ReadTogether(context, m_actions[other].desc.context))
        {
            continue;
        }
        // Both device lists are searched. The first hit is returned, in table order and with
        // keyboard and mouse before gamepad.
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

void ActionMap::SetStickDeadZone(float deadZone)
{
    m_stickDeadZone = std::isnan(deadZone) ? kStickDeadZone : std::clamp(deadZone, 0.0f, kMaxStickDeadZone);
}

void ActionMap::SetScale(size_t index, float scale)
{
    SF_ASSERT(index < m_actions.size(), "action indices come from Find");
    // NaN keeps the old scale. There is no clamp, and a negative scale turns an axis around.
    if (index < m_actions.size() && !std::isnan(scale))
    {
        m_actions[index].scale = scale;
    }
}

void ActionMap::SetVirtual(size_t index, float value)
{
    SF_ASSERT(index < m_actions.size(), "action indices come from Find");
    if (index < m_actions.size())
    {
        // NaN counts as 0, which takes the virtual input away instead of spreading into the sums
        // of Update.
        m_actions[index].virtualValue = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    }
}

float ActionMap::GetVirtual(size_t index) const
{
    // Reads do not assert on a bad index, since Input passes one past the end for an unknown name
    // and expects 0 or false.
    return index < m_actions.size() ? m_actions[index].virtualValue : 0.0f;
}

float ActionMap::GetRaw(size_t index) const
{
    return index < m_actions.size() ? m_actions[index].raw : 0.0f;
}

float ActionMap::GetSmoothed(size_t index) const
{
    // For an action that is not smoothed this equals the raw value.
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

void ActionMap::ConsumePress(size_t index)
{
    if (index < m_actions.size())
    {
        // The held flag stays set, so the next Update finds no new edge and the press does not
        // come back.
        m_actions[index].pressed = false;
    }
}

bool ActionMap::IsReleased(size_t index) const
{
    return index < m_actions.size() && m_actions[index].released;
}

} // namespace sf::core
