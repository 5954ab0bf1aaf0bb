#pragma once
// The city of "The City 1": ground, streets with their markings, blocks of buildings with colliders, sky, fog and
// the sun. The layout is fixed (a seeded generator places the buildings), so every level plays in the same city,
// with an intersection at the origin where the player starts. Meshes are built once per engine and found by name
// afterwards. The build is split into stages (see core::SceneBuild), so that a background load spreads it over
// frames. Main thread only, while building a scene.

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

/// Half the width of the city, metres: the streets and blocks span -kCityHalfSize..kCityHalfSize on X and Z.
inline constexpr float kCityHalfSize = 168.0f;

/// Builds the city's objects under a root named "City": the root, sky and sun now, the ground and streets, the street
/// furniture and the buildings as three stages of `build`.
void BuildCityWorld(core::SceneBuild& build, render::RenderSystem& render);

} // namespace sf::scenes
