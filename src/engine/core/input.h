#pragma once
// Input state for one frame: keys, mouse (also the first touch), gamepad, and the named axes
// "Horizontal" and "Vertical". Devices (the SDL window, the automation interface) queue events; the
// engine applies them at the start of each frame, so a press and a release never fall in one frame.
// Main thread only. Mouse positions are in window pixels, origin at the top left.

#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sf::core
{

/// Keyboard keys the game uses; names (KeyName) are lower case: "escape", "a", "left", "f11".
enum class Key : uint8_t
{
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Escape, Return, Space, Tab, Backspace, Left, Right, Up, Down,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

/// Gamepad buttons (SDL game controller layout).
enum class PadButton : uint8_t
{
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

/// Gamepad axes, each in [-1, 1] (triggers in [0, 1]).
enum class PadAxis : uint8_t
{
    LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger,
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
    /// Sets a gamepad axis (held until changed).
    void SetPadAxis(PadAxis axis, float value);
    /// Whether a gamepad is connected (for focus navigation hints).
    void SetPadConnected(bool connected) { m_padConnected = connected; }
    /// Sets a named virtual axis (the on-screen joystick, automation); added to the devices' value, clamped.
    void SetVirtualAxis(std::string_view name, float value);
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
    float GetScroll() const { return m_scroll; }
    /// The device back key: Escape or the gamepad's Back button, pressed this frame.
    bool IsBackKeyDown() const;
    /// Takes this frame's back key press away from everyone who asks after this call (an open dialog used it).
    void ConsumeBackKey();

    /// "Horizontal" or "Vertical" (arrows, WASD, left stick, virtual axis), smoothed towards the raw value.
    float GetAxis(std::string_view name) const;
    /// The same without smoothing: -1, 0 or 1 from keys, the stick's value, or the virtual axis.
    float GetAxisRaw(std::string_view name) const;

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
    float RawAxis(std::string_view name) const;

    std::array<ButtonState, static_cast<size_t>(Key::Count)> m_keys{};
    std::array<ButtonState, static_cast<size_t>(PadButton::Count)> m_padButtons{};
    std::array<ButtonState, 3> m_mouseButtons{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> m_padAxes{};
    std::deque<Event> m_queue;
    std::unordered_map<std::string, float> m_virtualAxes;
    std::unordered_map<std::string, float> m_smoothedAxes;
    std::vector<Touch> m_touches;
    Vec2 m_mousePosition{0.0f};
    Vec2 m_lastMousePosition{0.0f};
    float m_scroll = 0.0f;
    float m_pendingScroll = 0.0f;
    bool m_padConnected = false;
};

}  // namespace sf::core
