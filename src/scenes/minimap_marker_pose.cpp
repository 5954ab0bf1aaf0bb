/*
 * Cancels the parent's scale and tilt on a marker after other updates, so only position and
 * heading carry over.
 */
#include "scenes/minimap_marker_pose.h"

#include "engine/core/game_object.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(MinimapMarkerPose)

void MinimapMarkerPose::Describe(Builder& c)
{
    c.Field("height", &MinimapMarkerPose::height);
}

void MinimapMarkerPose::LateUpdate()
{
    core::Transform& own = GetTransform();
    const core::Transform* object = own.GetParent();
    if (object == nullptr)
    {
        return;
    }
    // A parent scaled 5 gives 0.2 locally, so the product is one; the floor prevents division by
    // zero.
    own.SetLocalScale(core::Vec3(1.0f) / glm::max(object->GetLossyScale(), core::Vec3(1e-4f)));
    own.SetPositionAndRotation(object->GetPosition() + core::Vec3(0.0f, height, 0.0f),
                               core::Euler(0.0f, object->GetEulerAngles().y, 0.0f));
}

} // namespace sf::scenes
