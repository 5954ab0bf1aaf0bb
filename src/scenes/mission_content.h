#pragma once
// The mission of "The City 1" beyond the enemy groups: the wreck holder and the weapon controller on "controls"
// with its two launchers, the rocket launcher on every form's nozzle and the robot's weapon models; hit points on
// the player's forms and the level's health bar with its death effect; the spawn points, the stationary shooters
// with their bars, and the failure volumes along the city's edge. Placements come from mission_placement.h. Main
// thread only, while building a scene.

#include <array>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core
namespace sf::render
{
class RenderSystem;
}

namespace sf::scenes
{

struct LevelSounds;
struct MissionSite;
struct WeaponHud;

/// What the mission is built around.
struct MissionFrame
{
    core::Scene& scene;
    render::RenderSystem* render = nullptr;
    core::GameObject& controls;               ///< Tagged "controls", carrying the transformation controller.
    std::array<core::GameObject*, 5> forms{}; ///< robot, car, bike, helicopter, plane.
    const WeaponHud& hud;
    const LevelSounds& sounds;
    const MissionSite& site; ///< Where the spawn points and shooters stand.
    int levelIndex = 0;
};

/// Builds the mission's weapons, health, spawn points, shooters and failure volumes.
void BuildMission(const MissionFrame& frame);

} // namespace sf::scenes
