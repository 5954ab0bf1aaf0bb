#pragma once
// VirtualJoystick: the on-screen stick. The player drags its knob with the mouse (or a touch); the Horizontal and
// Vertical actions (arrows, WASD, the gamepad's left stick) move it too. While it is pushed it sends a move event every
// frame, and one move-end event when it comes back to rest, to every active, enabled JoystickListener of its scene. It
// also drives a target directly: the vertical axis moves the first active object of `driveTargets` (along the target's
// own forward axis or the world's vertical, at `verticalSpeed`), the horizontal axis turns it, and the FlyUp/FlyDown
// actions raise or lower it. A driving stick instead feeds the driving actions while dragged. Main thread only; metres,
// seconds and degrees.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string>
#include <string_view>
#include <vector>

namespace sf::platform
{

/// What the joystick's vertical axis does to its drive target.
enum class JoystickDrive
{
    LocalForward,  ///< Moves the target along its own forward axis (z), in its local frame.
    WorldVertical, ///< Moves the target along the world's vertical axis (y).
};

/// A move or move-end of a joystick: its name and its two axes, each -1..1 (x right, y up).
struct JoystickEvent
{
    std::string_view name;
    core::Vec2 axes{0.0f};
};

/// Receives the move and move-end events of every joystick in the scene while its component is active and
/// enabled (a component derives from both Script and JoystickListener).
class JoystickListener
{
  public:
    virtual ~JoystickListener() = default;
    virtual void OnJoystickMove(const JoystickEvent& event) = 0;
    virtual void OnJoystickMoveEnd(const JoystickEvent& event) = 0;
};

/// The on-screen stick.
class VirtualJoystick final : public core::Script
{
    SF_CLASS(VirtualJoystick, core::Script)

  public:
    std::string joystickName = "playerjoystick"; ///< Carried by every event.
    core::Ref<core::GameObject> stickBase;       ///< UI element the knob moves in; a press on it starts a drag.
    core::Ref<core::GameObject> stickKnob;       ///< UI element that shows the stick's position.
    std::vector<core::Ref<core::GameObject>> driveTargets;     ///< The first active one is driven.
    JoystickDrive verticalDrive = JoystickDrive::LocalForward; ///< What the vertical axis does.
    float verticalSpeed = 20.0f;                               ///< Metres per second at full vertical deflection.
    float turnDegreesPerSecond = 70.0f;                        ///< Turn of the target at full horizontal deflection.
    float liftSpeed = 12.0f;                                   ///< Metres per second up or down from the lift keys.
    /// While dragged, the stick also writes the Steer and Throttle actions (the driving stick, which the vehicle
    /// controllers read through those actions).
    bool feedInputAxes = false;

    /// The axes this frame, each -1..1 (x right, y up).
    core::Vec2 GetAxes() const { return m_axes; }
    float Horizontal() const { return m_axes.x; }
    float Vertical() const { return m_axes.y; }
    /// The object the joystick drives now; nullptr when no target is active.
    core::GameObject* CurrentTarget() const;

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    core::Vec2 ReadDrag();
    void ShowKnob() const;
    void Send(bool moveEnd) const;
    void Drive(core::GameObject& target) const;
    void FeedInputAxes(core::Vec2 axes) const;

    core::Vec2 m_axes{0.0f};
    bool m_dragging = false;
    bool m_moving = false;
};

} // namespace sf::platform
