#pragma once
// The four looks of the city, one per mission category: a clear day, a warm dusk, night with the street lights and
// windows lit, and a grey fog. Each look is the sky, the sun, the ambient light, the fog and what is lit. Pure data.

#include "engine/core/math.h"
#include "engine/render/render_frame.h"

namespace sf::scenes
{

/// The look of one category.
enum class CityLook
{
    Day,
    Dusk,
    Night,
    Fog,
};

/// What a look sets.
struct CityLookDesc
{
    core::Vec4 skyTint; ///< Sky colour overhead.
    core::Vec4 horizon; ///< Sky colour at the horizon.
    core::Vec4 skySun;  ///< The sun's disc in the sky.
    float skyExposure = 1.0f;
    core::Vec3 sunColor; ///< The directional light.
    float sunIntensity = 1.0f;
    core::Vec3 sunEulerDeg; ///< Its direction (pitch, heading, roll).
    core::Vec3 ambient;
    render::FogDesc fog;
    bool streetLightsOn = false; ///< The lamps shine (and their heads glow).
    bool windowsLit = false;     ///< The windows of the rooms with their lights on glow.
    core::Vec4 windows{0.0f};    ///< Their light, when they glow.
    float skyTurnDegPerSecond = 0.0f;
};

/// The look of a level's category (categories 1-4 by the level index; an index outside 0-19 takes the nearest).
CityLook CityLookForLevel(int levelIndex);

/// The settings of a look.
const CityLookDesc& DescribeCityLook(CityLook look);

} // namespace sf::scenes
