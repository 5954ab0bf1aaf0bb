#pragma once
// The minimap of "The City 1": a top-down camera in the top right corner of the HUD that draws only the minimap's
// layer: the city's map, painted once per load in the level's look (city_map.h) and laid on the ground as one
// picture, and the markers over it. The camera turns and follows as the Minimap script says; the city is not drawn a
// second time. The droids, the shooters and the rescue ring get markers of their own shape here (the player's forms and
// the enemies have theirs). Main thread only, while building a scene.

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

class ModelPainter;

/// What a marker on the minimap stands for: each kind has a shape and a colour of its own, so that none is told apart
/// by its colour alone.
enum class MinimapMarkerKind
{
    Droid,   ///< A red diamond.
    Shooter, ///< A dark red hexagon (it reads the same however the turret is turned).
    Rescue,  ///< An orange ring, as the ring on the ground.
};

/// Name of the object that carries the map picture.
inline constexpr std::string_view kMinimapPictureName = "MinimapPicture";

/// Builds the camera object "MinimapCamera" with its Minimap script, tracking nothing until the controller sets it,
/// and the map picture of `look` under it (no picture without a renderer). Returns the camera object.
core::GameObject& BuildCityMinimap(core::Scene& scene, render::RenderSystem* render, CityLook look);

/// Gives `object` its marker on the minimap: a child named platform::kMinimapMarkerName on the minimap's layer,
/// floating over it (gone with it, and hidden by Minimap::HideMarker), drawn by `painter`.
void AddMinimapMarker(core::GameObject& object, ModelPainter& painter, MinimapMarkerKind kind);

} // namespace sf::scenes
