#pragma once
// Vehicle: drives the Rigidbody of its object as a raycast vehicle: wheels on springs, tyre grip, steering,
// engine, brakes and handbrake (see vehicle_types.h for the settings). The chassis is the Rigidbody's body;
// its colliders should sit above the wheels' lowest point. The wheels appear with the body and go with it;
// settings and controls set meanwhile are kept. Every fixed step the PhysicsSystem hands the controls to the
// world before it steps.
//
// Drawing: a wheel model parented to the vehicle's object takes GetWheel(i).localPosition / localRotation
// each frame, so it follows the chassis' drawn pose. A chase camera reads the chassis' drawn pose (the
// Transform, interpolated between fixed steps) in its LateUpdate, never the body's pose from the last step.
// Main thread only.

#include "engine/core/component.h"
#include "engine/physics/vehicle_types.h"

#include <cstddef>

namespace sf::physics
{

class PhysicsSystem;

/// A raycast vehicle on the object's Rigidbody.
class Vehicle : public core::Component
{
    SF_CLASS(Vehicle, core::Component)

  public:
    /// Wheels, springs and forces.
    const VehicleDesc& GetDesc() const { return m_desc; }
    /// Replaces the settings; the wheels are hung again at the next fixed step.
    void SetDesc(const VehicleDesc& desc);
    /// The driver's inputs, used from the next fixed step on.
    const VehicleControls& GetControls() const { return m_controls; }
    /// Sets the inputs (clamped to their ranges).
    void SetControls(const VehicleControls& controls);

    /// Speed along the chassis' forward axis, m/s (negative when reversing); 0 without wheels.
    float GetSpeed() const;
    /// The same in km/h, for a speedometer.
    float GetSpeedKmh() const { return GetSpeed() * 3.6f; }
    /// Number of wheels in the settings.
    size_t GetWheelCount() const { return m_desc.wheels.size(); }
    /// A wheel after the last fixed step; hanging at rest length while the vehicle is not in the world.
    WheelState GetWheel(size_t wheel) const;
    /// True when at least one wheel touches the ground.
    bool IsGrounded() const;
    /// True when the chassis' up axis points below the horizon.
    bool IsUpsideDown() const;
    /// Puts the vehicle back on its wheels where it is: heading kept, roll and pitch cleared, lifted by the
    /// suspension's rest length and the largest wheel radius, and stopped.
    void Right();

    /// The world vehicle; null while absent.
    VehicleHandle GetHandle() const { return m_vehicle; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;

    /// Makes the world vehicle follow the Rigidbody's current body, and hands it the controls.
    void Sync();
    void DestroyVehicle();

    VehicleDesc m_desc;
    VehicleControls m_controls;
    PhysicsSystem* m_system = nullptr; // set while active and enabled
    VehicleHandle m_vehicle;
    BodyHandle m_chassis;       // the body m_vehicle hangs on
    bool m_descChanged = false; // hang the wheels again at the next Sync
};

} // namespace sf::physics
