/*
 * Turns the box's edge lengths into a shape description, rebuilt on resize.
 */
#include "engine/physics/box_collider.h"

namespace sf::physics
{

SF_DEFINE_CLASS(BoxCollider)

void BoxCollider::Describe(Builder& /*c*/) {}

void BoxCollider::SetSize(const Vec3& size)
{
    m_size = size;
    ShapeChanged();
}

ShapeDesc BoxCollider::LocalShape(const Vec3& scale) const
{
    // Half extents need positive sizes: (2, -4, 6) at unit scale gives (1, 2, 3).
    return ShapeDesc{.type = ShapeType::Box, .halfExtents = 0.5f * glm::abs(m_size) * scale};
}

} // namespace sf::physics
