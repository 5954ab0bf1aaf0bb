#pragma once
// The visibility test shared by a droid's sight and its weapons, and the world-space box of a collider it looks at.
// Pure functions of the scene's poses; main thread only.

#include "engine/core/math.h"

namespace sf::core
{
class Transform;
}
namespace sf::physics
{
class Collider;
}

namespace Boltforge::IronMites
{

/// An axis-aligned box in world space.
struct Bounds
{
    sf::core::Vec3 center{0.0f};
    sf::core::Vec3 extents{0.0f}; ///< Half the size along each axis.

    sf::core::Vec3 Min() const { return center - extents; }
    sf::core::Vec3 Max() const { return center + extents; }
};

/// The world-space box around a box, sphere or capsule collider (a point at the collider's centre otherwise).
Bounds ColliderBounds(const sf::physics::Collider& collider);

struct Sight
{
    /// True when the box's centre lies between `near` and `far` of the eye and its centre, top or bottom lies less
    /// than half of `fov` degrees off the eye's forward axis.
    static bool IsVisible(const Bounds& bounds, const sf::core::Transform& eye, float fov, float near, float far);
};

} // namespace Boltforge::IronMites
