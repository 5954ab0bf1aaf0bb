#include "platform/drive_input.h"

#include "engine/core/default_actions.h"
#include "engine/core/input.h"

#include <algorithm>

namespace sf::platform
{
namespace
{

constexpr float kOrbitPadDegreesPerSecond = 120.0f;
// The orbit actions read mouse motion at kMouseAxisPerPixel: five degrees per unit is a quarter degree a pixel.
constexpr float kOrbitMouseDegreesPerUnit = 5.0f;

} // namespace

DriveControls ReadDriveControls(const core::Input& input)
{
    const float throttle = std::clamp(input.GetAxisRaw(core::kActionThrottle), -1.0f, 1.0f);
    DriveControls controls;
    controls.throttle = std::max(throttle, 0.0f);
    controls.brake = std::max(-throttle, input.IsActionHeld(core::kActionBrake) ? 1.0f : 0.0f);
    controls.steer = std::clamp(input.GetAxisRaw(core::kActionSteer), -1.0f, 1.0f);
    controls.handbrake = input.IsActionHeld(core::kActionHandbrake);
    return controls;
}

core::Vec2 ReadMoveStick(const core::Input& input)
{
    return {std::clamp(input.GetAxisRaw(core::kActionHorizontal), -1.0f, 1.0f),
            std::clamp(input.GetAxisRaw(core::kActionVertical), -1.0f, 1.0f)};
}

float ReadLift(const core::Input& input)
{
    return (input.IsActionHeld(core::kActionFlyUp) ? 1.0f : 0.0f) -
           (input.IsActionHeld(core::kActionFlyDown) ? 1.0f : 0.0f);
}

core::Vec2 ReadOrbitDegrees(const core::Input& input, float unscaledDeltaTime)
{
    const core::Vec2 axes(input.GetAxisRaw(core::kActionOrbitHorizontal), input.GetAxisRaw(core::kActionOrbitVertical));
    if (input.GetLastDevice() == core::InputDevice::Gamepad)
    {
        return axes * (kOrbitPadDegreesPerSecond * unscaledDeltaTime);
    }
    // The pointer is the player's for the on-screen buttons; it turns the camera only while the right button is held.
    return input.GetMouseButton(1) ? axes * kOrbitMouseDegreesPerUnit : core::Vec2(0.0f);
}

} // namespace sf::platform
