#pragma once
// The river through the city: its water and bed, the quays along both banks with their railings, the bridges that
// carry streets across, and the failure volumes in the water (a player who falls in fails the level). Main thread
// only, while building the scene.

namespace sf::scenes
{

class CityLayout;
class CityPainter;

/// Builds the river under the city root: "River" with its "Water", bridges, railings and failure volumes.
void BuildCityRiver(CityPainter& painter, const CityLayout& layout);

} // namespace sf::scenes
