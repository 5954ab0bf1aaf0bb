#pragma once
// VehicleController: the driver of the road vehicle or the bike it sits on. While its driver input is on it turns
// the driving controls (platform/drive_input.h) into the inputs of the physics module's raycast Vehicle beside it:
// the brake pedal stops the vehicle and then reverses it, the throttle is cut at top speed, steering is full at
// town speeds and gentler at top speed. A vehicle left on its side or roof, or stuck tilted, is put back on its
// wheels. It also places the wheel models from the wheels' drawn poses, and a bike leans its `leanBody` into
// turns. A kinematic body (during a transformation) is not driven. Main thread only; metres, seconds, degrees.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/physics/vehicle_types.h"
#include "platform/drive_input.h"

#include <vector>

namespace sf::physics
{
class Rigidbody;
class Vehicle;
} // namespace sf::physics

namespace sf::platform
{

/// How the driver handles one vehicle.
struct VehicleTuning
{
    float topSpeed = 34.0f;            ///< m/s; the throttle is cut above it.
    float reverseSpeed = 9.0f;         ///< m/s; reversing is cut above it.
    float fullSteerSpeed = 8.0f;       ///< m/s up to which steering has its full lock.
    float topSpeedSteerFactor = 0.35f; ///< Share of the lock left at top speed.
    float rollingBrake = 0.04f;        ///< Brake applied with no pedal pressed, so a vehicle rolls to a stop.
    float rightingSeconds = 1.5f;      ///< Time tilted past kStuckTiltDegrees at a crawl before righting.
};

/// Tilt beyond which a crawling vehicle counts as stuck on its side.
inline constexpr float kStuckTiltDegrees = 50.0f;

/// The raycast vehicle's inputs for driving controls at `speed` (m/s along the nose, negative reversing). Pure.
[[nodiscard]] physics::VehicleControls MapDriveControls(const VehicleTuning& tuning, float speed,
                                                        const DriveControls& controls);

/// The driver of a road vehicle or a bike.
class VehicleController final : public core::Script
{
    SF_CLASS(VehicleController, core::Script)

  public:
    VehicleTuning tuning;                                 ///< Handling.
    std::vector<core::Ref<core::GameObject>> wheelModels; ///< Placed from wheel i's pose; none for a bike.
    core::Ref<core::GameObject> leanBody;                 ///< Child that leans into turns (the bike's frame).
    float maxLeanDegrees = 0.0f;                          ///< Lean at full lock and full steering speed.

    /// Switches the player's controls on (true) or off; off, the vehicle rolls to a stop.
    void SetDriverInput(bool on) { m_driverInput = on; }
    bool HasDriverInput() const { return m_driverInput; }
    /// Speed along the nose in km/h (negative when reversing).
    float GetCurrentSpeed() const;
    /// How hard the engine is driven this step, 0..1 (forward or in reverse); 0 while coasting or braking.
    float GetEngineLoad() const { return m_engineLoad; }

  protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    void RightWhenStuck(float dt);

    core::Ref<physics::Rigidbody> m_body;
    core::Ref<physics::Vehicle> m_vehicle;
    DriveControls m_controls;
    float m_lean = 0.0f;
    float m_stuckSeconds = 0.0f;
    float m_engineLoad = 0.0f;
    bool m_driverInput = false;
};

} // namespace sf::platform
