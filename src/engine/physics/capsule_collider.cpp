/*
 * Describes a capsule along one local axis, and has the shape rebuilt after a change of radius,
 * height or axis.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <cmath>

namespace sf::physics
{

SF_DEFINE_CLASS(CapsuleCollider)

void CapsuleCollider::Describe(Builder& /*c*/) {}

void CapsuleCollider::SetRadius(float radius)
{
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    // Checked before storing, because LocalShape uses the axis as an index into the scale.
    SF_FAIL_IF(direction < 0 || direction > 2, "physics.bad-capsule-axis");
    m_direction = direction;
    ShapeChanged();
}

ShapeDesc CapsuleCollider::LocalShape(const Vec3& scale) const
{
    const auto axis = static_cast<glm::length_t>(m_direction);
    // The radius follows the larger of the two axes across the capsule.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::abs(m_radius) * across;
    // Height never drops below the two caps: radius 0.5 and height 2 along Y at scale (1, 0.25, 3)
    // give radius 1.5 and height 3, a sphere.
    return ShapeDesc{.type = ShapeType::Capsule,
                     .radius = radius,
                     .height = std::max(std::abs(m_height) * scale[axis], 2.0f * radius),
                     .axis = m_direction};
}

} // namespace sf::physics
