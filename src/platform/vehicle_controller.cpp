/*
 * Splits driving between the two update rhythms. The frame update samples the pedals and steering
 * into m_controls, then places the wheel models and the lean; the fixed step reads that sample,
 * maps it against the current speed, hands the result to the physics vehicle and then checks for a
 * stuck chassis. Both depend on the components found in Awake and stop early without a vehicle.
 */
#include "platform/vehicle_controller.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"

#include <algorithm>
#include <cmath>

namespace sf::platform
{

// Throttle wins when both pedals are down, since the brake is looked at only with the throttle at
// zero.
physics::VehicleControls MapDriveControls(const VehicleTuning& tuning, float speed, const DriveControls& controls)
{
    physics::VehicleControls out;
    out.handbrake = controls.handbrake;
    // Between -0.5 and 0.5 m/s neither flag is set, so a pedal drives at once instead of braking a
    // vehicle that barely creeps.
    const bool rollingForward = speed > 0.5f;
    const bool rollingBack = speed < -0.5f;
    if (controls.throttle > 0.0f)
    {
        // Throttle while reversing brakes first.
        if (rollingBack)
        {
            out.brake = controls.throttle;
        }
        else if (speed < tuning.topSpeed)
        {
            out.throttle = controls.throttle;
        }
    }
    else if (controls.brake > 0.0f)
    {
        if (rollingForward)
        {
            out.brake = controls.brake;
        }
        else if (speed > -tuning.reverseSpeed)
        {
            // Negative throttle is reverse drive. At -reverseSpeed or faster backwards, neither
            // throttle nor brake is set and the vehicle coasts.
            out.throttle = -controls.brake;
        }
    }
    else
    {
        out.brake = tuning.rollingBrake;
    }
    // With the default tuning, 21 m/s gives a fade of (21 - 8) / (34 - 8) = 0.5, and the steering
    // is scaled by 0.675.
    const float fade = core::InverseLerp(tuning.fullSteerSpeed, tuning.topSpeed, std::abs(speed));
    out.steer = controls.steer * core::Lerp(1.0f, tuning.topSpeedSteerFactor, fade);
    return out;
}

SF_DEFINE_CLASS(VehicleController)

void VehicleController::Describe(Builder& c)
{
    c.Operation("SetDriverInput", &VehicleController::SetDriverInput);
    c.Field("wheelModels", &VehicleController::wheelModels);
    c.Field("leanBody", &VehicleController::leanBody);
    c.Field("maxLeanDegrees", &VehicleController::maxLeanDegrees);
    c.Field("driverInput", &VehicleController::m_driverInput);
}

float VehicleController::GetCurrentSpeed() const
{
    return m_vehicle ? m_vehicle->GetSpeedKmh() : 0.0f;
}

void VehicleController::Awake()
{
    m_body = GetGameObject().GetComponent<physics::Rigidbody>();
    m_vehicle = GetGameObject().GetComponent<physics::Vehicle>();
}

void VehicleController::Update()
{
    // The sample stays until the next frame, so several fixed steps within one frame share it.
    m_controls = m_driverInput ? ReadDriveControls(GetInput()) : DriveControls{};
    if (!m_vehicle)
    {
        return;
    }
    // Stops at the shorter of the two lists, so spare models or spare wheels are left alone.
    for (size_t i = 0; i < wheelModels.size() && i < m_vehicle->GetWheelCount(); ++i)
    {
        if (wheelModels[i])
        {
            const physics::WheelState wheel = m_vehicle->GetWheel(i);
            core::Transform& model = wheelModels[i]->GetTransform();
            model.SetLocalPosition(wheel.localPosition);
            model.SetLocalRotation(wheel.localRotation);
        }
    }
    if (leanBody && maxLeanDegrees > 0.0f)
    {
        const float speed = m_vehicle->GetSpeed();
        // fullSteerSpeed divides here and must not be zero. At 4 m/s with the default 8 the share
        // is 0.5, half of the full lean.
        const float share = std::clamp(std::abs(speed) / tuning.fullSteerSpeed, 0.0f, 1.0f);
        const float target = -m_controls.steer * maxLeanDegrees * share;
        // The cap at 1 makes a frame longer than 1/6 s land on the target instead of overshooting
        // it.
        m_lean = core::Lerp(m_lean, target, std::min(1.0f, 6.0f * Time().deltaTime));
        leanBody->GetTransform().SetLocalEulerAngles(core::Vec3(0.0f, 0.0f, m_lean));
    }
}

void VehicleController::FixedUpdate()
{
    if (!m_vehicle || !m_body)
    {
        return;
    }
    // A frozen (kinematic) chassis cannot carry a raycast vehicle: the wheels come off until it moves again.
    const bool frozen = m_body->IsKinematic();
    // Equal values mean the vehicle is in the wrong state, so it is switched only on a change.
    if (m_vehicle->IsEnabled() == frozen)
    {
        m_vehicle->SetEnabled(!frozen);
    }
    if (frozen)
    {
        // Time tilted before the freeze must not count towards righting afterwards.
        m_stuckSeconds = 0.0f;
        m_engineLoad = 0.0f;
        return;
    }
    const physics::VehicleControls controls = MapDriveControls(tuning, m_vehicle->GetSpeed(), m_controls);
    m_engineLoad = std::min(std::abs(controls.throttle), 1.0f);
    m_vehicle->SetControls(controls);
    RightWhenStuck(Time().fixedDeltaTime);
}

void VehicleController::RightWhenStuck(float dt)
{
    const core::Vec3 up = GetGameObject().GetTransform().Up();
    // Rounding can push up.y just past 1, where acos would give NaN. An up.y of 0.5 is a tilt of
    // 60 degrees.
    const float tilt = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * core::kRad2Deg;
    const bool stuck =
        m_vehicle->IsUpsideDown() || (tilt > kStuckTiltDegrees && std::abs(m_vehicle->GetSpeed()) < 2.0f);
    // A single step that is not stuck restarts the count, so only unbroken time leads to righting.
    m_stuckSeconds = stuck ? m_stuckSeconds + dt : 0.0f;
    if (m_stuckSeconds >= tuning.rightingSeconds)
    {
        m_vehicle->Right();
        m_stuckSeconds = 0.0f;
    }
}

} // namespace sf::platform
