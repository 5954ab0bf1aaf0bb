#pragma once
// Drawing quality presets: what "low", "medium" and "high" trade for speed. A software rasteriser pays for every
// pixel a shader touches, so the presets cut per-pixel work first (lights per object, shadow filter taps, shadow
// map size), then draw small props less far.

#include <optional>
#include <string_view>

namespace sf::render
{

enum class Quality
{
    Low,
    Medium,
    High,
};

/// What one preset draws.
struct QualityPreset
{
    int pixelLightCount = 4;          ///< Most lights per object lit per pixel.
    int shadowMapSizePx = 2048;       ///< Side of the directional shadow map.
    int shadowFilterTaps = 4;         ///< Bilinear comparisons per shadowed pixel: 1 (hard edge) or 4 (soft).
    float shadowDistanceScale = 1.0f; ///< Times the scene's own shadow distance.
    float detailDistanceScale = 1.0f; ///< Times the detail ranges of small props (how far they are drawn).
};

/// The settings value of a quality ("low", "medium", "high").
std::string_view QualityName(Quality quality);
/// The quality a settings value names; none for anything else.
std::optional<Quality> ParseQuality(std::string_view name);
/// The preset of a quality.
QualityPreset PresetOf(Quality quality);
/// The quality a machine starts on when the player has not chosen one: the preset that holds 60 frames a second
/// in the city on this machine's software rasteriser when `softwareRasteriser`, else the best.
Quality DefaultQuality(bool softwareRasteriser);
/// True when a GL renderer string names a software rasteriser (llvmpipe, softpipe, swrast).
bool IsSoftwareRasteriser(std::string_view rendererName);

} // namespace sf::render
