#pragma once
// The player's driving and flying controls read from the frame's input actions (engine/core/default_actions.h):
// the one place that knows which actions stand for throttle, brake, steering, handbrake, lift and camera orbit.
// The vehicle controllers, the virtual joystick and the cameras ask here. Main thread only.

#include "engine/core/math.h"

#include <string_view>

namespace sf::core
{
class Input;
}

namespace sf::platform
{

/// One frame's driving controls; every value is already clamped to its range.
struct DriveControls
{
    float throttle = 0.0f;  ///< 0..1: the Throttle action pushed forward.
    float brake = 0.0f;     ///< 0..1: the Throttle action pulled back, or the Brake action (reverses at rest).
    float steer = 0.0f;     ///< -1 (left) .. 1 (right): the Steer action.
    bool handbrake = false; ///< The Handbrake action.
};

/// The axes a driving stick writes while it is dragged, so that it drives as the keys and the pad do.
inline constexpr std::string_view kDriveStickSteer = "Steer";
inline constexpr std::string_view kDriveStickThrottle = "Throttle";

/// Reads the driving controls of this frame.
[[nodiscard]] DriveControls ReadDriveControls(const core::Input& input);

/// The stick for walking and flying: x right, y forward, each -1..1 (the Horizontal and Vertical actions).
[[nodiscard]] core::Vec2 ReadMoveStick(const core::Input& input);

/// Lift for the flying forms: +1 up, -1 down, 0 none (the FlyUp and FlyDown actions).
[[nodiscard]] float ReadLift(const core::Input& input);

/// Camera orbit of this frame in degrees (x turns about the vertical axis, y tilts): the right stick at 120
/// degrees a second, or the mouse moved while its right button is held.
[[nodiscard]] core::Vec2 ReadOrbitDegrees(const core::Input& input, float unscaledDeltaTime);

} // namespace sf::platform
