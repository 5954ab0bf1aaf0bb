#pragma once
// Gathering the walkable world of a scene: the shapes of its static colliders (solid colliders that no Rigidbody
// carries), in world space, ready for a navigation mesh build. Main thread only. Units: metres.

#include "engine/nav/nav_geometry.h"

namespace sf::core
{
class Scene;
}

namespace sf::physics
{
struct ShapeDesc;
}

namespace sf::nav
{

/// The world-space geometry of every active, enabled, non-trigger collider of `scene` without a Rigidbody: boxes,
/// spheres and capsules as solids, static meshes as triangles.
NavGeometry GatherStaticGeometry(const core::Scene& scene);

/// Adds one collision shape whose body stands at `position` / `rotation` (world space; sizes already scaled).
void AddShape(NavGeometry& geometry, const physics::ShapeDesc& shape, const core::Vec3& position,
              const core::Quat& rotation);

} // namespace sf::nav
