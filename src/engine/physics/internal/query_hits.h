#pragma once
// What the queries of a world report of a Bullet object they struck, shared by the ray and the sweep queries.

#include "engine/physics/internal/world_state.h"

namespace sf::physics::detail
{

// The hit a ray or a sweep reports on `object`: its body, the struck shape's user data and a world-space normal.
RaycastHit HitOn(const WorldState& state, const btCollisionObject& object, const btVector3& hitNormal,
                 bool normalInWorldSpace, const btCollisionWorld::LocalShapeInfo* shapeInfo, float distance);

} // namespace sf::physics::detail
