#pragma once
// SplineNode: one point of a camera path, with the time the path reaches it and how long it pauses there.
// SplineNodeProperties marks a scene object as a path node. Plain data; main thread only.

#include "engine/core/math.h"
#include "engine/core/script.h"

#include <string>

namespace sf::core
{
class Transform;
}

namespace sf::props
{

/// One node of a camera path; times in seconds from the path's start.
struct SplineNode
{
    std::string Name;
    core::Vec3 Point{0.0f};
    core::Quat Rot = core::QuatIdentity();
    float ArrivalTime = 0.0f;
    float BreakTime = 0.0f;
    core::Vec2 EaseIO{0.0f}; ///< Ease-in and ease-out amounts, 0..1.

    /// The node at a transform's world pose, arriving at 0 with no easing.
    SplineNode(std::string name, const core::Transform& transform, float breakTime);
    SplineNode(std::string name, const core::Vec3& point, const core::Quat& rot, float arrivalTime, float breakTime,
               const core::Vec2& easeIO);
    SplineNode(const SplineNode& other) = default;
    SplineNode& operator=(const SplineNode& other) = default;

    /// When the path leaves this node: its arrival plus its break.
    float GetLeaveTime() const { return ArrivalTime + BreakTime; }
};

/// The designer's data on an object that marks a path node.
class SplineNodeProperties final : public core::Script
{
    SF_CLASS(SplineNodeProperties, core::Script)

  public:
    float BreakTime = 0.0f; ///< Seconds the path pauses here.
    std::string Name;       ///< The node's name.
};

} // namespace sf::props
