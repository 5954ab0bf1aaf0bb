#pragma once
// VehicleController: drives the road vehicle or the bike it sits on, through the Rigidbody beside it, from the
// driving controls (platform/drive_input.h) while its driver input is on. The model is arcade: the speed along
// the vehicle's nose follows throttle, brake and rolling drag; sideways slip is taken out by the tyres' grip (less
// under the handbrake, so the tail steps out); steering turns fastest at town speeds and gentler at top speed;
// the body never rolls or pitches, so kerbs cannot flip it, and a vehicle left tilted (after a transformation in
// the air) rights itself. A bike leans its `leanBody` into turns. A kinematic body is not driven. Main thread
// only; metres, seconds, degrees.
//
// FIXME: moves to the physics module's raycast vehicle (wheels, suspension travel) once that lands; the
// StepVehicleMotion seam below is what the new model replaces.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "platform/drive_input.h"

namespace sf::physics
{
class Rigidbody;
}

namespace sf::platform
{

/// Handling of one vehicle.
struct VehicleTuning
{
    float topSpeed = 34.0f;              ///< m/s forward.
    float reverseSpeed = 9.0f;           ///< m/s backward.
    float acceleration = 11.0f;          ///< m/s² at full throttle.
    float braking = 24.0f;               ///< m/s² at full brake while rolling forward.
    float rollingDrag = 1.6f;            ///< m/s² when no pedal is pressed.
    float handbrakeDrag = 14.0f;         ///< m/s² with the handbrake on.
    float steerDegreesPerSecond = 95.0f; ///< Yaw rate at full lock and the best steering speed.
    float fullSteerSpeed = 8.0f;         ///< m/s at which steering reaches its full rate.
    float topSpeedSteerFactor = 0.45f;   ///< Share of the full rate left at top speed.
    float grip = 9.0f;                   ///< 1/s: how fast sideways slip dies away.
    float handbrakeGrip = 1.5f;          ///< 1/s under the handbrake.
};

/// Speed along the nose and yaw rate after one step.
struct VehicleMotion
{
    float speed = 0.0f; ///< m/s, negative when reversing.
    float yawDegreesPerSecond = 0.0f;
};

/// One step of the arcade model: the new forward speed and yaw rate from the old speed, the controls and the
/// step length. Pure.
[[nodiscard]] VehicleMotion StepVehicleMotion(const VehicleTuning& tuning, float speed, const DriveControls& controls,
                                              float dt);

/// The driver of a road vehicle or a bike.
class VehicleController final : public core::Script
{
    SF_CLASS(VehicleController, core::Script)

  public:
    VehicleTuning tuning;                 ///< Handling.
    core::Ref<core::GameObject> leanBody; ///< Child that leans into turns (the bike's frame); none for a car.
    float maxLeanDegrees = 0.0f;          ///< Lean at full lock and full steering speed.

    /// Switches the player's controls on (true) or off; off, the vehicle rolls to a stop.
    void SetDriverInput(bool on);
    /// Switches the player's controls on (bound by name).
    void SwitchOnDriverInput() { SetDriverInput(true); }
    bool HasDriverInput() const { return m_driverInput; }
    /// Speed along the nose in km/h (negative when reversing).
    float GetCurrentSpeed() const { return m_speed * 3.6f; }

  protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    void KeepUpright(physics::Rigidbody& body, float dt) const;

    core::Ref<physics::Rigidbody> m_body;
    DriveControls m_controls;
    float m_speed = 0.0f;
    float m_lean = 0.0f;
    bool m_driverInput = false;
};

} // namespace sf::platform
