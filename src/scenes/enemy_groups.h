#pragma once
// The enemy group of each of the twenty levels in "The City 1": as many enemy cars as the level's target plus one,
// parked on the city's streets at places drawn from a fixed seed per level, tagged "Enemy", in the hue of the
// level's mission category with glowing lamps, each with a marker on the minimap. Every group starts inactive;
// the transformation controller shows the level's own. Main thread only, while building a scene.
//
// FIXME(#12): the cars stand still; the spawn points and shooters give them life.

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

namespace sf::scenes
{

/// The twenty groups, indexed by level; `render` may be null (no meshes).
std::vector<core::GameObject*> BuildEnemyGroups(core::Scene& scene, render::RenderSystem* render);

} // namespace sf::scenes
