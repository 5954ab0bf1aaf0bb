/*
 * Searches by dynamic_cast because FollowCamera is not itself a component type; the first match
 * wins, and the camera object keeps ownership.
 */
#include "level/follow_camera.h"

#include "engine/core/game_object.h"

namespace sf::level
{

FoundFollowCamera FindFollowCamera(const core::GameObject* camera)
{
    if (camera == nullptr)
    {
        return {};
    }
    for (const auto& component : camera->GetAllComponents())
    {
        if (auto* aim = dynamic_cast<FollowCamera*>(component.get()))
        {
            return {aim, component.get()};
        }
    }
    return {};
}

} // namespace sf::level
