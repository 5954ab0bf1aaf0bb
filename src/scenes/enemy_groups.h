#pragma once
// The enemy group of each of the twenty levels in "The City 1": as many enemies as the level's target plus one, at
// the level's posts round its start (mission_placement.h), tagged "Enemy", in the hue of the level's mission category
// with glowing lamps, each with hit points and a marker on the minimap; some drive up and down their street. In the
// second category they are tanks, whose armour (tagged "tank", 300 hit points) must go before the hull. Every group
// starts inactive; the transformation controller shows the level's own. Main thread only, while building a scene.

#include "engine/core/math.h"
#include "engine/render/mesh_builder.h"

#include <span>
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

struct EnemyPost;

/// Enemies in the group of `levelIndex`: the level's target plus one.
int EnemiesInGroup(int levelIndex);

/// The colour of the enemies of `levelIndex`'s mission category.
core::Vec4 EnemyHue(int levelIndex);

/// An enemy car in `hue`, 2.2 m wide and 4.6 m long, its wheels on the ground.
render::MeshData EnemyCarMesh(const core::Vec4& hue);

/// The twenty groups, indexed by level, at `posts` (the twelve of the level's start); `render` may be null (no
/// meshes).
std::vector<core::GameObject*> BuildEnemyGroups(core::Scene& scene, render::RenderSystem* render,
                                                std::span<const EnemyPost> posts);

} // namespace sf::scenes
