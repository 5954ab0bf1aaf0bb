#pragma once
// The minimap of "The City 1": a top-down camera in the top right corner of the HUD that draws only the minimap's
// layer: the city's map, painted once per load in the level's look (city_map.h) and laid on the ground as one
// picture, and the markers over it. The camera turns and follows as the Minimap script says; the city is not drawn a
// second time. Main thread only, while building a scene.

#include "scenes/city_looks.h"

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

/// Name of the object that carries the map picture.
inline constexpr std::string_view kMinimapPictureName = "MinimapPicture";

/// Builds the camera object "MinimapCamera" with its Minimap script, tracking nothing until the controller sets it,
/// and the map picture of `look` under it (no picture without a renderer). Returns the camera object.
core::GameObject& BuildCityMinimap(core::Scene& scene, render::RenderSystem* render, CityLook look);

} // namespace sf::scenes
