/*
 * Gives the collider base a sphere description, storing a new radius before ShapeChanged is
 * called.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace sf::physics
{

SF_DEFINE_CLASS(SphereCollider)

void SphereCollider::Describe(Builder& /*c*/) {}

void SphereCollider::SetRadius(float radius)
{
    m_radius = radius;
    ShapeChanged();
}

ShapeDesc SphereCollider::LocalShape(const Vec3& scale) const
{
    // Radius 0.5 with scale (1, 3, 2) gives 1.5.
    const float largest = std::max({scale.x, scale.y, scale.z});
    return ShapeDesc{.type = ShapeType::Sphere, .radius = std::abs(m_radius) * largest};
}

} // namespace sf::physics
