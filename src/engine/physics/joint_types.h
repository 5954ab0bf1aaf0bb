#pragma once
// Plain types of joints: a hinge lets two bodies turn about one shared axis, a fixed joint welds them. A
// joint whose second body is null holds the first to the world. Anchors and axes are in world space at the
// moment the joint is made. SI units; angles in radians.

#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

#include <limits>

namespace sf::physics
{

struct JointTag;
/// A joint of a PhysicsWorld; reads invalid once the joint or one of its bodies is destroyed.
using JointHandle = core::Handle<JointTag>;

/// A hinge between two bodies (or a body and the world).
struct HingeDesc
{
    BodyHandle bodyA{};          ///< Dynamic or kinematic.
    BodyHandle bodyB{};          ///< Null: the world.
    Vec3 anchor{0.0f};           ///< World point on the axis.
    Vec3 axis{0.0f, 1.0f, 0.0f}; ///< World direction of the axis (normalised inside).
    bool limited = false;        ///< Keep the angle between lowerLimit and upperLimit.
    float lowerLimit = 0.0f;     ///< rad, relative to the pose at creation.
    float upperLimit = 0.0f;     ///< rad.
    float motorSpeed = 0.0f;     ///< rad/s the motor drives A relative to B at, when maxMotorTorque > 0.
    float maxMotorTorque = 0.0f; ///< N·m; 0 switches the motor off.
    float breakForce = std::numeric_limits<float>::infinity(); ///< N; beyond it the joint breaks for good.
};

/// A weld that keeps two bodies (or a body and the world) in the poses they had when it was made.
struct FixedJointDesc
{
    BodyHandle bodyA{};
    BodyHandle bodyB{};                                        ///< Null: the world.
    float breakForce = std::numeric_limits<float>::infinity(); ///< N; beyond it the joint breaks for good.
};

} // namespace sf::physics
