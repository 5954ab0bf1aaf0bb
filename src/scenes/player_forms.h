#pragma once
// The player's machine in "The City 1": the five form objects with their physics, drivers and scripts, the
// animated robot and the transformation rig shown during a change, and the effect bursts. Models are built from
// bevelled primitives in the logo orange; the trim and accent follow the robot chosen in the showroom (the
// preference key "Robot"), and the robot wears that variant's model through RobotMaterial. Moving parts (legs,
// arms, wheels, rotors, propeller) are objects of their own. Main thread only, while building a scene.

#include "engine/core/math.h"

#include <array>
#include <vector>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core
namespace sf::render
{
class RenderSystem;
}
namespace sf::anim
{
class AnimationSystem;
}

namespace sf::scenes
{

/// What the builder made, for the controller's designer fields.
struct PlayerForms
{
    std::array<core::GameObject*, 5> players{};       ///< robot, car, bike, helicopter, plane; all inactive.
    std::array<core::GameObject*, 2> cameraAnchors{}; ///< The robot's anchor, the anchor watched during a change.
    core::GameObject* animatedRobot = nullptr;        ///< Shown while a change plays; inactive.
    core::GameObject* transformationRig = nullptr;    ///< Robot-to-car rig; inactive.
    std::vector<core::GameObject*> effects;           ///< Effect bursts; inactive.
};

/// Builds the forms at `start` (heading along +Z). `render` and `animation` may be null (headless tests without
/// them): the objects, physics and scripts are made all the same, without meshes or clips.
PlayerForms BuildPlayerForms(core::Scene& scene, render::RenderSystem* render, anim::AnimationSystem* animation,
                             const core::Vec3& start);

} // namespace sf::scenes
