/*
 * Turns a collider into a world-aligned box and tests such a box against an eye's distance range
 * and view cone. ColliderBounds scales the shape's half sizes first, then rotates them, then
 * places the centre. Nothing here casts a ray, so walls in between are not considered.
 */
#include "droids/sight.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace Boltforge::IronMites
{

using sf::core::Vec3;

Bounds ColliderBounds(const sf::physics::Collider& collider)
{
    const sf::core::Transform& frame = collider.GetGameObject().GetTransform();
    // Mirrored objects have negative scale; half sizes must stay positive.
    const Vec3 scale = glm::abs(frame.GetLossyScale());
    Vec3 half(0.0f);
    if (const auto* box = dynamic_cast<const sf::physics::BoxCollider*>(&collider))
    {
        half = 0.5f * box->GetSize() * scale;
    }
    else if (const auto* sphere = dynamic_cast<const sf::physics::SphereCollider*>(&collider))
    {
        half = Vec3(sphere->GetRadius() * std::max({scale.x, scale.y, scale.z}));
    }
    else if (const auto* capsule = dynamic_cast<const sf::physics::CapsuleCollider*>(&collider))
    {
        half = Vec3(capsule->GetRadius() * std::max({scale.x, scale.y, scale.z}));
        // The radius fills all three axes first; the capsule's own axis is then overwritten with
        // half its height.
        half[capsule->GetDirection()] = 0.5f * capsule->GetHeight() * scale[capsule->GetDirection()];
    }
    // The box of the rotated shape: each world axis gathers the rotated half sizes.
    const sf::core::Quat rotation = frame.GetRotation();
    // Absolute values keep the rotated axes from cancelling out: half sizes (1, 2, 3) turned 90
    // degrees about Y give (3, 2, 1).
    Vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis)
    {
        Vec3 local(0.0f);
        local[axis] = half[axis];
        extents += glm::abs(sf::core::Rotate(rotation, local));
    }
    return Bounds{.center = frame.TransformPoint(collider.GetCenter()), .extents = extents};
}

bool Sight::IsVisible(const Bounds& bounds, const sf::core::Transform& eye, float fov, float near, float far)
{
    const Vec3 origin = eye.GetPosition();
    const Vec3 toCentre = bounds.center - origin;
    const float d2 = glm::dot(toCentre, toCentre);
    // Compares squares to avoid a root: near 1 and far 10 accept 1 to 100, both ends included.
    if (d2 > far * far || d2 < near * near)
    {
        return false;
    }
    const Vec3 forward = eye.Forward();
    const std::array<Vec3, 3> points = {bounds.center, Vec3(bounds.center.x, bounds.Max().y, bounds.center.z),
                                        Vec3(bounds.center.x, bounds.Min().y, bounds.center.z)};
    // One point inside the cone is enough, so a tall target counts while its centre is outside.
    // The box's width plays no part.
    return std::any_of(points.begin(), points.end(),
                       [&](const Vec3& p) { return sf::core::Angle(forward, p - origin) < fov * 0.5f; });
}

} // namespace Boltforge::IronMites
