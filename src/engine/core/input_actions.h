#pragma once
// Input actions: named buttons ("Fire1", "Back") and axes ("Horizontal", "OrbitVertical") bound to physical
// controls (keys, mouse buttons, mouse motion and wheel, pad buttons, sticks and triggers), each action with a
// keyboard/mouse list and a gamepad list of bindings. Input owns one ActionMap and updates it once per frame from
// the device state; scripts read actions through Input and never ask for keys. Main thread only. Axis values are
// in [-1, 1], except mouse motion (kMouseAxisPerPixel per pixel) and the wheel (one per notch), which add on top.

#include "engine/core/input_binding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{

class Input;

/// Which actions are read at the same time: actions of two different non-global contexts may share a control
/// (the same keys steer the walking robot and the car), everything else may not.
enum class ActionContext : uint8_t
{
    Global,      ///< Read in every form and on every screen.
    Steering,    ///< The joystick forms: robot, helicopter, plane.
    Driving,     ///< The road forms: car or truck, bike.
    Development, ///< The development scenes, which never run with the game's scenes.
};

/// Button or axis.
enum class ActionKind : uint8_t
{
    Button,
    Axis,
};

/// One row of an action table: the defaults are binding lists in text form (see ParseBindings).
struct ActionDesc
{
    std::string_view name;
    ActionKind kind = ActionKind::Button;
    ActionContext context = ActionContext::Global;
    bool smoothed = false; ///< GetAxis eases towards the raw value (keys feel snappy but not digital).
    std::string_view keyboardMouse;
    std::string_view gamepad;
};

/// Mouse motion read as an axis: this much per pixel moved in the frame.
inline constexpr float kMouseAxisPerPixel = 0.05f;
/// Stick dead zone, radial: a stick closer to its centre than this reads zero on both axes (the default; the
/// player sets it between 0 and kMaxStickDeadZone).
inline constexpr float kStickDeadZone = 0.19f;
inline constexpr float kMaxStickDeadZone = 0.6f;
/// Trigger dead zone: a trigger pulled less than this reads zero.
inline constexpr float kTriggerDeadZone = 0.1f;
/// A button action goes down when a binding reaches this value and up when every binding falls below the
/// release point (the gap keeps a trigger held halfway from chattering).
inline constexpr float kPressPoint = 0.5f;
inline constexpr float kReleasePoint = 0.35f;

/// Where a control is already used.
struct BindingHolder
{
    std::string action;
    InputDevice device = InputDevice::KeyboardMouse;
};

/// The actions of the game, their current bindings and this frame's values.
class ActionMap
{
  public:
    /// The actions of `table`, each with its default bindings. A default that does not parse is a programmer error.
    explicit ActionMap(std::span<const ActionDesc> table);

    /// Reads every action from the device state of this frame (Input calls this from BeginFrame).
    void Update(const Input& input, float unscaledDeltaTime);

    /// Index of the action, or nothing for an unknown name.
    [[nodiscard]] std::optional<size_t> Find(std::string_view name) const;
    [[nodiscard]] size_t GetCount() const { return m_actions.size(); }
    [[nodiscard]] const ActionDesc& GetDesc(size_t index) const { return m_actions[index].desc; }

    /// The current bindings of one action on one device.
    [[nodiscard]] std::span<const Binding> GetBindings(size_t index, InputDevice device) const;
    /// Replaces them (no conflict check: see InputBindings for the options screen's rebinding).
    void SetBindings(size_t index, InputDevice device, std::vector<Binding> bindings);
    /// The first other action that shares a control with `binding` in a context read at the same time.
    [[nodiscard]] std::optional<BindingHolder> FindConflict(size_t index, const Binding& binding) const;

    /// The radial dead zone of both sticks, clamped to [0, kMaxStickDeadZone].
    void SetStickDeadZone(float deadZone);
    [[nodiscard]] float GetStickDeadZone() const { return m_stickDeadZone; }
    /// Multiplies an axis action's value (camera sensitivity; a negative scale inverts it). Buttons ignore it.
    void SetScale(size_t index, float scale);

    /// The on-screen joystick's (or the automation's) value for an action, in [-1, 1]; it adds to the devices'.
    void SetVirtual(size_t index, float value);
    [[nodiscard]] float GetVirtual(size_t index) const;

    /// This frame's values; an unknown index reads zero / false.
    [[nodiscard]] float GetRaw(size_t index) const;
    [[nodiscard]] float GetSmoothed(size_t index) const;
    [[nodiscard]] bool IsHeld(size_t index) const;
    [[nodiscard]] bool IsPressed(size_t index) const;
    /// Clears this frame's press edge of the action (it was used up); out of range does nothing.
    void ConsumePress(size_t index);
    [[nodiscard]] bool IsReleased(size_t index) const;

  private:
    struct Action
    {
        ActionDesc desc;
        std::array<std::vector<Binding>, 2> bindings;
        float virtualValue = 0.0f;
        float scale = 1.0f;
        float raw = 0.0f;
        float smoothed = 0.0f;
        bool held = false;
        bool pressed = false;
        bool released = false;
    };

    std::vector<Action> m_actions;
    float m_stickDeadZone = kStickDeadZone;
};

} // namespace sf::core
