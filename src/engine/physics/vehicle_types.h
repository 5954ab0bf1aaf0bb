#pragma once
// Plain types of the raycast vehicle: wheels hang from the chassis on springs and touch the ground by a ray
// each, so a car, truck or bike drives on one rigid body. The chassis' axes are the engine's: +Z forward,
// +X right, +Y up. SI units; angles in radians.

#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

#include <vector>

namespace sf::physics
{

struct VehicleTag;
/// A vehicle of a PhysicsWorld; reads invalid once the vehicle or its chassis body is destroyed.
using VehicleHandle = core::Handle<VehicleTag>;

/// One wheel.
struct WheelDesc
{
    Vec3 connection{0.0f};  ///< Top of the suspension in the chassis' local space; the wheel hangs below it.
    float radius = 0.35f;   ///< m.
    bool steered = false;   ///< Turned by the steering input.
    bool driven = false;    ///< Pushed by the engine.
    bool braked = true;     ///< Held by the brake input.
    bool handbrake = false; ///< Locked by the handbrake.
};

/// The springs, the same on every wheel. Stiffness and damping are per kg of chassis, so a heavier truck
/// sits the same with the same numbers.
struct SuspensionDesc
{
    float restLength = 0.3f;         ///< m from the connection to the wheel centre with no load.
    float stiffness = 40.0f;         ///< Spring rate per kg of chassis (N/m per kg).
    float compressionDamping = 4.0f; ///< Damping while compressing, per kg (N·s/m per kg).
    float relaxationDamping = 5.0f;  ///< Damping while extending, per kg.
    float travel = 0.2f;             ///< m the wheel may move up or down from the rest length.
    float maxForce = 1.0e5f;         ///< N one spring may push at most.
};

/// Everything a vehicle is made with.
struct VehicleDesc
{
    std::vector<WheelDesc> wheels;
    SuspensionDesc suspension{};
    float frictionSlip = 1.6f;        ///< Tyre grip: beyond this (friction coefficient) a wheel slides.
    float rollInfluence = 0.1f;       ///< 0..1: how much tyre side forces roll the chassis (low: stays flat).
    float antiRollStiffness = 0.0f;   ///< N per m of compression difference across an axle (pairs of wheels
                                      ///< at the same height and length, mirrored in x).
    float maxSteerAngle = 0.55f;      ///< rad, at full steering input.
    float maxEngineForce = 6000.0f;   ///< N at full throttle, shared by the driven wheels.
    float maxBrakeForce = 8000.0f;    ///< N at full brake, shared by the braked wheels.
    float handbrakeForce = 8000.0f;   ///< N, shared by the handbrake wheels.
    uint32_t groundMask = kAllLayers; ///< Layers the wheels stand on.
};

/// The driver's inputs, kept until changed.
struct VehicleControls
{
    float throttle = 0.0f; ///< -1 (full reverse) .. 1 (full ahead).
    float brake = 0.0f;    ///< 0 .. 1.
    float steer = 0.0f;    ///< -1 (full left) .. 1 (full right).
    bool handbrake = false;
};

/// One wheel after the last step, for drawing and for game logic.
struct WheelState
{
    Vec3 localPosition{0.0f};                  ///< Wheel centre in the chassis' local space.
    Quat localRotation = core::QuatIdentity(); ///< Steering, then spin about the axle (+X), chassis space.
    float spin = 0.0f;                         ///< rad turned about the axle so far (forward is positive).
    float steerAngle = 0.0f;                   ///< rad, positive to the right.
    float suspensionLength = 0.0f;             ///< m from the connection to the wheel centre.
    bool inContact = false;                    ///< The wheel touches the ground.
    BodyHandle ground{};                       ///< What it stands on (null in the air).
};

} // namespace sf::physics
