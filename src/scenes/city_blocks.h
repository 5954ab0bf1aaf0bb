#pragma once
// The ground and the blocks of the city: the ground on both banks of the river, the pavements, the lawns of the
// parks, the road markings (centre lines and stop lines), and the buildings (their facades, see city_facades.h),
// colliders and roof turbines. Main thread only, while building the scene.

namespace sf::scenes
{

class CityLayout;
class CityPainter;
struct CityLookDesc;

/// The ground with its colliders, the pavements, the park lawns and the road markings.
void BuildCityGround(CityPainter& painter, const CityLayout& layout);

/// The buildings, their windows (lit after dark as the look says), one collider each, and the roof turbines.
void BuildCityBuildings(CityPainter& painter, const CityLayout& layout, const CityLookDesc& look);

} // namespace sf::scenes
