/*
 * Builds path nodes from a scene transform or from explicit values. The pose is stored by value,
 * so moving the transform later leaves the node unchanged.
 */
#include "props/spline_node.h"

#include "engine/core/transform.h"

#include <utility>

namespace sf::props
{

// Arrival and easing keep their defaults here; CollectSplineNodes fills them in afterwards.
SplineNode::SplineNode(std::string name, const core::Transform& transform, float breakTime)
    : Name(std::move(name)), Point(transform.GetPosition()), Rot(transform.GetRotation()), BreakTime(breakTime)
{
}

SplineNode::SplineNode(std::string name, const core::Vec3& point, const core::Quat& rot, float arrivalTime,
                       float breakTime, const core::Vec2& easeIO)
    : Name(std::move(name)), Point(point), Rot(rot), ArrivalTime(arrivalTime), BreakTime(breakTime), EaseIO(easeIO)
{
}

SF_DEFINE_CLASS(SplineNodeProperties)

void SplineNodeProperties::Describe(Builder& c)
{
    c.Field("BreakTime", &SplineNodeProperties::BreakTime);
    c.Field("Name", &SplineNodeProperties::Name);
}

} // namespace sf::props
