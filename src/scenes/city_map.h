#pragma once
// The city's map: the plan painted from straight above into one picture, once per look, in the light of the level's
// look (streets and their markings, pavements, parks, roofs and their shadows, the river and its bridges, trees,
// parked cars, ramps, and the lamps when they shine). The minimap shows it under its markers instead of drawing the
// city a second time. Pure CPU work on plain data: any thread; metres, pixels.

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "scenes/city_layout.h"

namespace sf::scenes
{

struct CityLookDesc;

/// Where the picture lies on the ground and how fine it is.
struct CityMapArea
{
    float halfSize = kCityHalfSize + kCityMargin; ///< The picture covers -halfSize..halfSize on X and Z, metres.
    int sizePx = 1536; ///< Side of the square picture: 0.79 m a pixel, drawn a little larger in a 720-line window.

    /// Metres of ground along one pixel.
    float MetresPerPixel() const { return 2.0f * halfSize / static_cast<float>(sizePx); }
    /// Where a ground point lies in the picture, in pixels: x from its west edge (-X), y from its north edge (+Z), so
    /// the picture reads as a map with +Z up.
    core::Vec2 PixelAt(const core::Vec3& world) const;
};

/// The city of `layout` seen from above in `look`'s sun and ambient light, without its fog (a map is read, not looked
/// through; the minimap camera draws it unfogged). The surfaces carry the colours of the city's meshes, lit as the
/// game lights them. Costs 10-14 ms on one core at the default size: a load takes its picture through CachedCityMap
/// (city_map_cache.h), which paints each look once. An area of no pixels gives an empty image.
[[nodiscard]] render::Image PaintCityMap(const CityLayout& layout, const CityLookDesc& look,
                                         const CityMapArea& area = {});

} // namespace sf::scenes
