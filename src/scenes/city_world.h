#pragma once
// The city of "The City 1": sky, fog and sun, the ground on both banks of the river, the streets with their
// markings, blocks of buildings and parks, the bridges, the street furniture and the traffic, all with their
// colliders. The plan comes from a fixed seed (see city_layout.h), so every level plays in the same city, with a
// crossing at the origin where the player starts. Meshes are built once per engine and found by name afterwards. The
// build is split into stages (see core::SceneBuild), so that a background load spreads it over frames. Main thread
// only, while building a scene.

#include "scenes/city_layout.h"

namespace sf::core
{
class SceneBuild;
}
namespace sf::render
{
class RenderSystem;
}

namespace sf::scenes
{

/// The plan of the city every level plays in, made once from kCitySeed.
const CityLayout& GetCityLayout();

/// Builds the city's objects under a root named "City": the root, sky and sun now; the ground, streets and river,
/// the street furniture, the buildings and the traffic as four stages of `build`. The navigation tiles round `start`
/// (where the level starts, its droids about it) are built first.
void BuildCityWorld(core::SceneBuild& build, render::RenderSystem& render, const core::Vec3& start);

} // namespace sf::scenes
