#pragma once
// The street furniture of the city: lamp posts with their heads (and, when the look turns them on, their lights),
// trees on the block corners and in the parks, parked cars at the kerbs, and the ramps in the parks. Everything
// solid gets a box collider. Main thread only, while building the scene.

namespace sf::scenes
{

class CityLayout;
class CityPainter;
struct CityLookDesc;

/// Builds the furniture under the city root.
void BuildCityFurniture(CityPainter& painter, const CityLayout& layout, const CityLookDesc& look);

} // namespace sf::scenes
