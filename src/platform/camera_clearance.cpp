/*
 * Casts one ray outwards from the looked-at point and moves the camera along that same line, so
 * its viewing direction stays the same.
 */
#include "platform/camera_clearance.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sf::platform
{

core::Vec3 ClearCameraPlace(const core::GameObject& target, const core::Vec3& lookAt, const core::Vec3& wanted)
{
    const auto* physics = target.GetEngine().GetSubsystem<physics::PhysicsSystem>();
    const core::Vec3 sight = wanted - lookAt;
    const float length = glm::length(sight);
    // This also keeps a zero length away from the division below.
    if (physics == nullptr || length <= kCameraWallGap)
    {
        return wanted;
    }
    const physics::ColliderQuery query{.triggers = physics::TriggerQuery::Ignore,
                                       .ignore = target.GetComponent<physics::Rigidbody>()};
    const core::Vec3 direction = sight / length;
    const std::optional<physics::ColliderHit> hit = physics->Raycast(lookAt, direction, length, query);
    if (!hit)
    {
        return wanted;
    }
    // A wall 3 m away puts the camera at 2.6 m; one at 0.3 m puts it at lookAt itself, not behind
    // it.
    return lookAt + direction * std::max(hit->distance - kCameraWallGap, 0.0f);
}

} // namespace sf::platform
