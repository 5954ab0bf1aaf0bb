#include "scenes/city_looks.h"

#include "state/level_index.h"

#include <algorithm>
#include <array>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

const std::array<CityLookDesc, 4> kLooks = {{
    // Day: a high sun, blue sky, a light haze far out.
    {.skyTint = Vec4(0.30f, 0.50f, 0.82f, 1.0f),
     .horizon = Vec4(0.80f, 0.84f, 0.90f, 1.0f),
     .skySun = Vec4(1.0f, 0.95f, 0.80f, 1.0f),
     .sunColor = Vec3(1.0f, 0.95f, 0.86f),
     .sunIntensity = 1.1f,
     .sunEulerDeg = Vec3(48.0f, -35.0f, 0.0f),
     .ambient = Vec3(0.36f, 0.39f, 0.46f),
     .fog = {.enabled = true, .color = Vec3(0.74f, 0.80f, 0.88f), .start = 80.0f, .end = 420.0f},
     .skyTurnDegPerSecond = 0.4f},
    // Dusk: a low orange sun behind the towers, a violet sky, the lamps and the first windows lit.
    {.skyTint = Vec4(0.26f, 0.24f, 0.46f, 1.0f),
     .horizon = Vec4(0.96f, 0.58f, 0.34f, 1.0f),
     .skySun = Vec4(1.0f, 0.55f, 0.25f, 1.0f),
     .skyExposure = 0.9f,
     .sunColor = Vec3(1.0f, 0.62f, 0.36f),
     .sunIntensity = 0.85f,
     .sunEulerDeg = Vec3(12.0f, 70.0f, 0.0f),
     .ambient = Vec3(0.32f, 0.26f, 0.30f),
     .fog = {.enabled = true, .color = Vec3(0.70f, 0.50f, 0.42f), .start = 70.0f, .end = 380.0f},
     .streetLightsOn = true,
     .windowsLit = true,
     .windows = Vec4(0.62f, 0.46f, 0.32f, 1.0f),
     .skyTurnDegPerSecond = 0.3f},
    // Night: moonlight, the lamps and windows carry the streets.
    {.skyTint = Vec4(0.02f, 0.03f, 0.08f, 1.0f),
     .horizon = Vec4(0.08f, 0.10f, 0.18f, 1.0f),
     .skySun = Vec4(0.70f, 0.75f, 0.90f, 1.0f),
     .skyExposure = 0.6f,
     .sunColor = Vec3(0.45f, 0.52f, 0.75f),
     .sunIntensity = 0.35f,
     .sunEulerDeg = Vec3(40.0f, 140.0f, 0.0f),
     .ambient = Vec3(0.10f, 0.11f, 0.17f),
     .fog = {.enabled = true, .color = Vec3(0.05f, 0.06f, 0.10f), .start = 60.0f, .end = 320.0f},
     .streetLightsOn = true,
     .windowsLit = true,
     .windows = Vec4(0.80f, 0.64f, 0.38f, 1.0f),
     .skyTurnDegPerSecond = 0.2f},
    // Fog: a flat grey light, the far blocks gone into the murk.
    {.skyTint = Vec4(0.58f, 0.61f, 0.64f, 1.0f),
     .horizon = Vec4(0.70f, 0.72f, 0.74f, 1.0f),
     .skySun = Vec4(0.85f, 0.85f, 0.82f, 1.0f),
     .skyExposure = 0.85f,
     .sunColor = Vec3(0.80f, 0.82f, 0.85f),
     .sunIntensity = 0.55f,
     .sunEulerDeg = Vec3(60.0f, -20.0f, 0.0f),
     .ambient = Vec3(0.42f, 0.44f, 0.47f),
     .fog = {.enabled = true, .color = Vec3(0.66f, 0.68f, 0.70f), .start = 12.0f, .end = 150.0f},
     .streetLightsOn = true,
     .skyTurnDegPerSecond = 0.0f},
}};

} // namespace

CityLook CityLookForLevel(int levelIndex)
{
    const int category = std::clamp(state::CategoryOf(std::max(levelIndex, 0)), 1, state::kCategoryCount);
    return static_cast<CityLook>(category - 1);
}

const CityLookDesc& DescribeCityLook(CityLook look)
{
    return kLooks[static_cast<size_t>(look)];
}

} // namespace sf::scenes
