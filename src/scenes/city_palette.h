#pragma once
// The colours of the city's surfaces that both their meshes and the city's map (city_map.h) use, one place each, so
// the map keeps showing what the streets carry. Changing one changes the map's pictures: bump
// kCityMapPaintingVersion (city_map_cache.h) with it. Linear 0..1 components.

#include "engine/core/math.h"

namespace sf::scenes
{

inline constexpr core::Vec3 kCityAsphaltColour{0.20f, 0.21f, 0.23f};
inline constexpr core::Vec3 kCityPavementColour{0.66f, 0.66f, 0.64f};
inline constexpr core::Vec3 kCityLawnColour{0.30f, 0.52f, 0.24f};
inline constexpr core::Vec3 kCityPathColour{0.72f, 0.66f, 0.52f}; ///< The parks' paths.
inline constexpr core::Vec3 kCityMarkingColour{0.92f, 0.92f, 0.88f};
inline constexpr core::Vec3 kCityRoofColour{0.28f, 0.28f, 0.30f};
inline constexpr core::Vec3 kCityWaterColour{0.12f, 0.30f, 0.40f};
inline constexpr core::Vec3 kCityDeckColour{0.24f, 0.24f, 0.26f};    ///< The bridges' roadway.
inline constexpr core::Vec3 kCityRailingColour{0.34f, 0.36f, 0.40f}; ///< The bridges' steel.
inline constexpr core::Vec3 kCityLeavesColour{0.22f, 0.46f, 0.20f};
inline constexpr core::Vec3 kCityRampColour{0.78f, 0.52f, 0.18f};
inline constexpr core::Vec3 kCityLampLightColour{1.0f, 0.85f, 0.60f}; ///< The street lights' light and glow.

} // namespace sf::scenes
