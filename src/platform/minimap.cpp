/*
 * Hangs its own object above the target each late update and tips it to look down; a separate
 * static helper switches off an object's marker child.
 */
#include "platform/minimap.h"

namespace sf::platform
{

SF_DEFINE_CLASS(Minimap)

void Minimap::Describe(Builder& c)
{
    c.Field("target", &Minimap::target);
    c.Field("height", &Minimap::height);
    c.Field("turnWithTarget", &Minimap::turnWithTarget);
}

void Minimap::HideMarker(core::GameObject& object)
{
    if (core::Transform* marker = object.GetTransform().Find(kMinimapMarkerName))
    {
        marker->GetGameObject().SetActive(false);
    }
}

void Minimap::LateUpdate()
{
    if (!target)
    {
        return;
    }
    const core::Transform& followed = target->GetTransform();
    const core::Vec3 at = followed.GetPosition();
    // With turning off, the heading stays 0 and world +Z points up the screen; a target heading of
    // 90 puts +X there.
    const float heading = turnWithTarget ? followed.GetEulerAngles().y : 0.0f;
    core::Transform& own = GetGameObject().GetTransform();
    own.SetPosition(core::Vec3(at.x, at.y + height, at.z));
    // Looking straight down with the heading pointing up the screen.
    own.SetRotation(core::Euler(0.0f, heading, 0.0f) * core::Euler(90.0f, 0.0f, 0.0f));
}

} // namespace sf::platform
