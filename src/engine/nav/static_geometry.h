#pragma once
// Gathering the walkable world of a scene: the shapes of its static colliders (solid colliders that no Rigidbody
// and no navigation agent carries), in world space, ready for a navigation mesh build. Main thread only.
// Units: metres.

#include "engine/nav/nav_geometry.h"

#include <cstdint>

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

/// The world-space geometry of every active, enabled, non-trigger collider of `scene` on a layer of `layerMask`
/// (bit n = layer n) that neither a Rigidbody nor a NavMeshAgent (on its object or a parent) carries: boxes,
/// spheres and capsules as solids, static meshes as triangles.
NavGeometry GatherStaticGeometry(const core::Scene& scene, std::uint32_t layerMask = 0xFFFFFFFFu);

/// Adds one collision shape whose body stands at `position` / `rotation` (world space; sizes already scaled).
void AddShape(NavGeometry& geometry, const physics::ShapeDesc& shape, const core::Vec3& position,
              const core::Quat& rotation);

} // namespace sf::nav
