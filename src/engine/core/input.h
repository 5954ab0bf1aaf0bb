#pragma once
// Input state for one frame: keys, mouse (also the first touch), gamepad, and the game's input actions
// (default_actions.h) read from them. Devices (the SDL window, the automation interface) queue events; the
// engine applies them at the start of each frame, so a press and a release never fall in one frame.
// Scripts read actions; raw keys are for the UI's focus navigation and the device backends.
// Main thread only. Mouse positions are in window pixels, origin at the top left.

#include "engine/core/input_actions.h"
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace sf::core
{

/// Keyboard keys the game uses; names (KeyName) are lower case: "escape", "a", "left", "f11".
enum class Key : uint8_t
{
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

/// Gamepad buttons (SDL game controller layout).
enum class PadButton : uint8_t
{
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

/// Gamepad axes, each in [-1, 1] (triggers in [0, 1]).
enum class PadAxis : uint8_t
{
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};

/// "escape" for Key::Escape; empty for Key::Count.
std::string_view KeyName(Key key);
/// The key with that name (case-insensitive), if any.
std::optional<Key> KeyFromName(std::string_view name);
/// "a", "back", "dpad_up", ...
std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonFromName(std::string_view name);

/// Phase of a touch, as the mouse reports it for the first finger.
enum class TouchPhase : uint8_t
{
    Began,
    Moved,
    Stationary,
    Ended,
};

/// One touch this frame.
struct Touch
{
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

/// The frame's input.
class Input
{
  public:
    Input();

    // -- Device side: queue events; the engine calls BeginFrame once per frame. ------------------

    /// Queues a key change.
    void QueueKey(Key key, bool down);
    /// Queues a gamepad button change.
    void QueuePadButton(PadButton button, bool down);
    /// Queues a mouse button change (0 left, 1 right, 2 middle) at a position.
    void QueueMouseButton(int button, bool down);
    /// Moves the mouse (window pixels).
    void SetMousePosition(Vec2 position);
    /// Adds wheel movement for the next frame (positive is away from the player).
    void AddScroll(float amount);
    /// Adds relative mouse movement for the next frame (window pixels, y down), also when the pointer is held still
    /// at the window's edge.
    void AddMouseMotion(Vec2 delta);
    /// Sets a gamepad axis (held until changed).
    void SetPadAxis(PadAxis axis, float value);
    /// Whether a gamepad is connected (for focus navigation hints).
    void SetPadConnected(bool connected) { m_padConnected = connected; }
    /// Sets a virtual value for an action (the on-screen joystick, automation), clamped to [-1, 1]; it adds to
    /// what the devices give until changed. An unknown action is logged and ignored.
    void SetVirtualAxis(std::string_view action, float value);
    /// The virtual value of an action, 0 when none was set.
    float GetVirtualAxis(std::string_view action) const;
    /// Drops every held key and button (focus lost) without sending releases to scripts twice.
    void ReleaseAll();

    /// Applies the queued events for a new frame of `deltaTime` real seconds (smoothing of axes).
    void BeginFrame(float unscaledDeltaTime);

    // -- Script side. ----------------------------------------------------------------------------

    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool GetPadButton(PadButton button) const;
    bool GetPadButtonDown(PadButton button) const;
    float GetPadAxis(PadAxis axis) const;
    bool IsPadConnected() const { return m_padConnected; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 GetMousePosition() const { return m_mousePosition; }
    /// The mouse's movement this frame (window pixels, y down).
    Vec2 GetMouseMotion() const { return m_mouseMotion; }
    float GetScroll() const { return m_scroll; }
    /// The device the player touched last (a key, the mouse, or the pad beyond its dead zone), for glyphs.
    InputDevice GetLastDevice() const { return m_lastDevice; }

    // -- Actions (names in default_actions.h). An unknown name reads 0 / false and is logged. -------------------

    /// An axis action eased towards its raw value ("Horizontal" from arrows, WASD, the left stick or the virtual
    /// joystick); a button action's strength (0 or 1, a trigger's pull).
    float GetAxis(std::string_view action) const;
    /// The same without easing: -1, 0 or 1 from keys, a stick past its dead zone, plus mouse motion and wheel.
    float GetAxisRaw(std::string_view action) const;
    /// The action is down this frame (any of its bindings).
    bool IsActionHeld(std::string_view action) const;
    /// It went down in this frame (the press edge).
    bool IsActionPressed(std::string_view action) const;
    /// It went up in this frame.
    bool IsActionReleased(std::string_view action) const;
    /// Takes this frame's press of the action away from everyone who asks after this call (an open dialog used the
    /// back key, so the screen under it must not go back too).
    void ConsumeActionPress(std::string_view action);
    ActionMap& GetActions() { return m_actions; }
    const ActionMap& GetActions() const { return m_actions; }

    /// Touches this frame: the left mouse button acts as finger 0.
    int GetTouchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& GetTouch(int index) const { return m_touches[static_cast<size_t>(index)]; }

  private:
    struct ButtonState
    {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct Event
    {
        enum class Kind : uint8_t
        {
            Key,
            Pad,
            Mouse
        } kind;
        uint8_t code;
        bool down;
    };

    ButtonState* StateOf(const Event& event);
    size_t ActionIndex(std::string_view action) const;

    std::array<ButtonState, static_cast<size_t>(Key::Count)> m_keys{};
    std::array<ButtonState, static_cast<size_t>(PadButton::Count)> m_padButtons{};
    std::array<ButtonState, 3> m_mouseButtons{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> m_padAxes{};
    std::deque<Event> m_queue;
    ActionMap m_actions;
    std::vector<Touch> m_touches;
    Vec2 m_mousePosition{0.0f};
    Vec2 m_lastMousePosition{0.0f};
    Vec2 m_mouseMotion{0.0f};
    Vec2 m_pendingMotion{0.0f};
    float m_scroll = 0.0f;
    float m_pendingScroll = 0.0f;
    bool m_padConnected = false;
    InputDevice m_lastDevice = InputDevice::KeyboardMouse;
};

} // namespace sf::core
