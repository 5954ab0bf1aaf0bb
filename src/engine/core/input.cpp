/*
 * Turns device reports into a per-frame snapshot that the getters read. Button changes are
 * range-checked and appended to one shared queue, while the pointer position and pad axes are
 * written straight to state, and wheel and motion add up in pending totals. BeginFrame clears the
 * last frame's edges, applies the queue, takes over the pending totals, derives the touch from the
 * left mouse button and finally updates the action map, which reads back through this same object.
 * The action getters turn a name into an index and ask the map for values worked out in that
 * update.
 */
#include "engine/core/input.h"

#include "engine/core/assert.h"
#include "engine/core/default_actions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sf::core
{
namespace
{

// Indexed by the Key value, so the order must follow the enum: "a" is 0 and "0" comes right after
// "z" at 26. A name out of place would mislabel keys in both KeyName and KeyFromName.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "escape",
    "return",
    "space",
    "tab",
    "backspace",
    "left",
    "right",
    "up",
    "down",
    "left_shift",
    "right_shift",
    "left_control",
    "right_control",
    "left_alt",
    "right_alt",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
};

// Indexed by the PadButton value, in enum order. Some words also name keys ("a", "back"), which is
// why the two tables are searched separately.
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadButtonNames = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "left_stick",
    "right_stick",
    "left_shoulder",
    "right_shoulder",
    "dpad_up",
    "dpad_down",
    "dpad_left",
    "dpad_right",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first because this form of std::equal walks b for the length of a and
    // would run past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // std::tolower is undefined for most negative
                                                  // values, which a plain char can hold, hence the
                                                  // casts.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Linear search in which the position found is the enum value, the inverse of how the tables are
// indexed.
template <typename Enum, size_t N>
std::optional<Enum> FromName(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (EqualsIgnoringCase(names[i], name))
        {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view KeyName(Key key)
{
    return key < Key::Count ? kKeyNames[static_cast<size_t>(key)] : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name)
{
    // Aliases are tried before the table and work one way: "enter" gives Key::Return, whose
    // KeyName is "return".
    if (EqualsIgnoringCase(name, "enter"))
    {
        return Key::Return;
    }
    // As a key name "back" means Escape; PadButtonFromName gives the pad's own Back button for the
    // same word.
    if (EqualsIgnoringCase(name, "back"))
    {
        return Key::Escape;
    }
    return FromName<Key>(kKeyNames, name);
}

std::string_view PadButtonName(PadButton button)
{
    return button < PadButton::Count ? kPadButtonNames[static_cast<size_t>(button)] : std::string_view();
}

std::optional<PadButton> PadButtonFromName(std::string_view name)
{
    return FromName<PadButton>(kPadButtonNames, name);
}

Input::Input() : m_actions(DefaultActionTable()) {}

void Input::QueueKey(Key key, bool down)
{
    // StateOf indexes its arrays without a check and relies on this one. A refused key also leaves
    // m_lastDevice alone.
    if (key < Key::Count)
    {
        m_queue.push_back({Event::Kind::Key, static_cast<uint8_t>(key), down});
        m_lastDevice = InputDevice::KeyboardMouse;
    }
}

void Input::QueuePadButton(PadButton button, bool down)
{
    if (button < PadButton::Count)
    {
        m_queue.push_back({Event::Kind::Pad, static_cast<uint8_t>(button), down});
        m_lastDevice = InputDevice::Gamepad;
    }
}

void Input::QueueMouseButton(int button, bool down)
{
    // Checked before the cast to uint8_t, which would wrap: 256 would be stored as 0, the left
    // button.
    if (button >= 0 && button < static_cast<int>(m_mouseButtons.size()))
    {
        m_queue.push_back({Event::Kind::Mouse, static_cast<uint8_t>(button), down});
        m_lastDevice = InputDevice::KeyboardMouse;
    }
}

void Input::SetMousePosition(Vec2 position)
{
    // Takes effect at once, not through the queue; BeginFrame compares it with m_lastMousePosition
    // to get the touch's movement.
    m_mousePosition = position;
}

void Input::AddScroll(float amount)
{
    // Several reports between two frames add up: 1 and then 2 read as 3.
    m_pendingScroll += amount;
    m_lastDevice = InputDevice::KeyboardMouse;
}

void Input::AddMouseMotion(Vec2 delta)
{
    m_pendingMotion += delta;
    m_lastDevice = InputDevice::KeyboardMouse;
}

void Input::SetPadAxis(PadAxis axis, float value)
{
    // NaN is refused here because std::clamp would hand it back unchanged.
    if (axis < PadAxis::Count && !std::isnan(value))
    {
        m_padAxes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
        // A resting stick drifts a little: only a real push counts as using the pad.
        if (std::fabs(value) >= kStickDeadZone)
        {
            m_lastDevice = InputDevice::Gamepad;
        }
    }
}

void Input::SetVirtualAxis(std::string_view action, float value)
{
    const size_t index = ActionIndex(action);
    // ActionMap::SetVirtual asserts on a bad index, so the past-the-end index of an unknown name
    // is stopped here.
    if (index < m_actions.GetCount())
    {
        m_actions.SetVirtual(index, value);
    }
}

float Input::GetVirtualAxis(std::string_view action) const
{
    return m_actions.GetVirtual(ActionIndex(action));
}

void Input::ReleaseAll()
{
    // Must come first: a press still waiting would otherwise be applied later, and clearing after
    // the loops would drop the releases they queue.
    m_queue.clear();
    for (Key key = Key::A; key < Key::Count; key = static_cast<Key>(static_cast<int>(key) + 1))
    {
        // The release is queued rather than written to held, so the next BeginFrame raises the up
        // edge and the actions see it too.
        if (m_keys[static_cast<size_t>(key)].held)
        {
            QueueKey(key, false);
        }
    }
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
    {
        if (m_padButtons[static_cast<size_t>(b)].held)
        {
            QueuePadButton(static_cast<PadButton>(b), false);
        }
    }
    for (int b = 0; b < static_cast<int>(m_mouseButtons.size()); ++b)
    {
        if (m_mouseButtons[static_cast<size_t>(b)].held)
        {
            QueueMouseButton(b, false);
        }
    }
    // Axes have no events to queue, so they are zeroed directly and stay at 0 until the next
    // SetPadAxis.
    m_padAxes.fill(0.0f);
    m_pendingMotion = Vec2(0.0f);
    m_pendingScroll = 0.0f;
}

// Points into the state arrays, so BeginFrame changes the button in place.
Input::ButtonState* Input::StateOf(const Event& event)
{
    switch (event.kind)
    {
    case Event::Kind::Key:
        return &m_keys[event.code];
    case Event::Kind::Pad:
        return &m_padButtons[event.code];
    case Event::Kind::Mouse:
        return &m_mouseButtons[event.code];
    }
    return nullptr;
}

void Input::BeginFrame(float unscaledDeltaTime)
{
    // Edges last one frame. They must be cleared before the queue is read, or the test for an
    // already changed button would stop on the last frame's edges.
    for (ButtonState& s : m_keys)
    {
        s.down = s.up = false;
    }
    for (ButtonState& s : m_padButtons)
    {
        s.down = s.up = false;
    }
    for (ButtonState& s : m_mouseButtons)
    {
        s.down = s.up = false;
    }

    // Apply queued events in order until one would change a button that already changed this
    // frame: that one and the rest wait for the next frame, so every press is seen down, then up.
    while (!m_queue.empty())
    {
        // Copied, because pop_front destroys the queued element while the event is still needed.
        const Event event = m_queue.front();
        ButtonState* state = StateOf(event);
        // Example: A down, A up, B down queued together. This frame applies A down and stops at A
        // up; the next applies A up and B down, so B waits too although it did not clash.
        if (state->down || state->up)
        {
            break;
        }
        m_queue.pop_front();
        // A repeat of the current state, such as a second down while held, is used up without
        // raising an edge.
        if (state->held == event.down)
        {
            continue;
        }
        state->held = event.down;
        state->down = event.down;
        state->up = !event.down;
    }

    // The pending total is moved, not copied, so each wheel step is read in one frame only.
    m_scroll = m_pendingScroll;
    m_pendingScroll = 0.0f;
    m_mouseMotion = m_pendingMotion;
    m_pendingMotion = Vec2(0.0f);

    // The left mouse button is the first finger.
    m_touches.clear();
    const ButtonState& left = m_mouseButtons[0];
    // The up edge keeps the touch alive for one more frame after held turns false, so that Ended
    // can be reported.
    if (left.held || left.up)
    {
        Touch touch;
        touch.position = m_mousePosition;
        // On the press frame the last position is only where the pointer hovered before, so the
        // movement counts as zero.
        touch.deltaPosition = left.down ? Vec2(0.0f) : m_mousePosition - m_lastMousePosition;
        if (left.down)
        {
            touch.phase = TouchPhase::Began;
        }
        else if (left.up)
        {
            touch.phase = TouchPhase::Ended;
        }
        else
        {
            touch.phase = touch.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        m_touches.push_back(touch);
    }
    // Stored on the press frame as well, so the first movement of a touch is measured from where
    // it began: from (10, 10) to (14, 10) gives (4, 0).
    m_lastMousePosition = m_mousePosition;

    // Must stay last: the map reads held buttons, scroll and motion through this object and would
    // otherwise get the previous frame's values.
    m_actions.Update(*this, unscaledDeltaTime);
}

bool Input::GetKey(Key key) const
{
    return key < Key::Count && m_keys[static_cast<size_t>(key)].held;
}

bool Input::GetKeyDown(Key key) const
{
    return key < Key::Count && m_keys[static_cast<size_t>(key)].down;
}

bool Input::GetKeyUp(Key key) const
{
    return key < Key::Count && m_keys[static_cast<size_t>(key)].up;
}

bool Input::GetPadButton(PadButton button) const
{
    return button < PadButton::Count && m_padButtons[static_cast<size_t>(button)].held;
}

bool Input::GetPadButtonDown(PadButton button) const
{
    return button < PadButton::Count && m_padButtons[static_cast<size_t>(button)].down;
}

float Input::GetPadAxis(PadAxis axis) const
{
    return axis < PadAxis::Count ? m_padAxes[static_cast<size_t>(axis)] : 0.0f;
}

bool Input::GetMouseButton(int button) const
{
    return button >= 0 && button < 3 && m_mouseButtons[static_cast<size_t>(button)].held;
}

bool Input::GetMouseButtonDown(int button) const
{
    return button >= 0 && button < 3 && m_mouseButtons[static_cast<size_t>(button)].down;
}

bool Input::GetMouseButtonUp(int button) const
{
    return button >= 0 && button < 3 && m_mouseButtons[static_cast<size_t>(button)].up;
}

size_t Input::ActionIndex(std::string_view action) const
{
    const std::optional<size_t> index = m_actions.Find(action);
    // An index past the end reads zero / false.
    SF_FAIL_IF(!index, "input.unknown-action", m_actions.GetCount());
    return *index;
}

float Input::GetAxis(std::string_view action) const
{
    return m_actions.GetSmoothed(ActionIndex(action));
}

float Input::GetAxisRaw(std::string_view action) const
{
    return m_actions.GetRaw(ActionIndex(action));
}

bool Input::IsActionHeld(std::string_view action) const
{
    return m_actions.IsHeld(ActionIndex(action));
}

bool Input::IsActionPressed(std::string_view action) const
{
    return m_actions.IsPressed(ActionIndex(action));
}

bool Input::IsActionReleased(std::string_view action) const
{
    return m_actions.IsReleased(ActionIndex(action));
}

void Input::ConsumeActionPress(std::string_view action)
{
    // Only the press flag is cleared. The action stays held, so it has to be released and pressed
    // again before it reads as pressed once more.
    m_actions.ConsumePress(ActionIndex(action));
}

} // namespace sf::core
