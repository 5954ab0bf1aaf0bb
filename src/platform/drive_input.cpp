#include "platform/drive_input.h"

#include "engine/core/input.h"

#include <algorithm>

namespace sf::platform
{
namespace
{

constexpr float kOrbitPadDegreesPerSecond = 120.0f;
constexpr float kOrbitMouseDegreesPerPixel = 0.25f;

float Held(const core::Input& input, core::Key key)
{
    return input.GetKey(key) ? 1.0f : 0.0f;
}

} // namespace

DriveControls ReadDriveControls(const core::Input& input)
{
    // The "Vertical" axis carries W/S, the arrows, the left stick and the on-screen stick in one value.
    const float vertical = input.GetAxisRaw("Vertical");
    DriveControls controls;
    controls.throttle = std::clamp(std::max(vertical, input.GetPadAxis(core::PadAxis::RightTrigger)), 0.0f, 1.0f);
    controls.brake = std::clamp(std::max(-vertical, input.GetPadAxis(core::PadAxis::LeftTrigger)), 0.0f, 1.0f);
    controls.steer = std::clamp(input.GetAxisRaw("Horizontal"), -1.0f, 1.0f);
    controls.handbrake = input.GetKey(core::Key::Space) || input.GetPadButton(core::PadButton::B);
    return controls;
}

core::Vec2 ReadMoveStick(const core::Input& input)
{
    return {std::clamp(input.GetAxisRaw("Horizontal"), -1.0f, 1.0f),
            std::clamp(input.GetAxisRaw("Vertical"), -1.0f, 1.0f)};
}

float ReadLift(const core::Input& input)
{
    const float up =
        std::max(Held(input, core::Key::E), input.GetPadButton(core::PadButton::RightShoulder) ? 1.0f : 0.0f);
    const float down =
        std::max(Held(input, core::Key::Q), input.GetPadButton(core::PadButton::LeftShoulder) ? 1.0f : 0.0f);
    return up - down;
}

core::Vec2 ReadOrbitDegrees(const core::Input& input, core::Vec2 lastMouse, float unscaledDeltaTime)
{
    core::Vec2 degrees(input.GetPadAxis(core::PadAxis::RightX), input.GetPadAxis(core::PadAxis::RightY));
    degrees *= kOrbitPadDegreesPerSecond * unscaledDeltaTime;
    if (input.GetMouseButton(1))
    {
        degrees += (input.GetMousePosition() - lastMouse) * kOrbitMouseDegreesPerPixel;
    }
    return degrees;
}

} // namespace sf::platform
