#pragma once
// The player's driving and flying controls read from the frame's input: the one place that knows which keys, pad
// sticks and triggers stand for throttle, brake, steering, handbrake, lift and camera orbit. The vehicle
// controllers, the virtual joystick and the cameras ask here and never read devices themselves. Main thread only.

#include "engine/core/math.h"

namespace sf::core
{
class Input;
}

namespace sf::platform
{

/// One frame's driving controls; every value is already clamped to its range.
struct DriveControls
{
    float throttle = 0.0f;  ///< 0..1: W, Up, the pad's right trigger, or the stick pushed forward.
    float brake = 0.0f;     ///< 0..1: S, Down, the pad's left trigger, or the stick pulled back (reverses at rest).
    float steer = 0.0f;     ///< -1 (left) .. 1 (right): A/D, Left/Right, the left stick.
    bool handbrake = false; ///< Space or the pad's B.
};

/// Reads the driving controls of this frame.
[[nodiscard]] DriveControls ReadDriveControls(const core::Input& input);

/// The stick for walking and flying: x right, y forward, each -1..1 (arrows, WASD, the left stick, the
/// "Horizontal"/"Vertical" virtual axes).
[[nodiscard]] core::Vec2 ReadMoveStick(const core::Input& input);

/// Lift for the flying forms: +1 up (E or the pad's right shoulder), -1 down (Q or the left shoulder), 0 none.
[[nodiscard]] float ReadLift(const core::Input& input);

/// Camera orbit of this frame in degrees (x turns about the vertical axis, y tilts): the mouse moved since
/// `lastMouse` (window pixels) while the right button is held, or the right stick at 120 degrees a second.
[[nodiscard]] core::Vec2 ReadOrbitDegrees(const core::Input& input, core::Vec2 lastMouse, float unscaledDeltaTime);

} // namespace sf::platform
