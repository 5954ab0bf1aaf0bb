/*
 * Maps each quality level to its settings name and drawing limits through one table, and picks a
 * starting level from the kind of renderer. Name, preset and parsing all read kPresets, so a new
 * level needs a single entry there.
 */
#include "engine/render/quality.h"

#include <array>

namespace sf::render
{
namespace
{

struct Entry
{
    Quality quality;
    std::string_view name;
    QualityPreset preset;
};

constexpr std::array<Entry, 3> kPresets = {{
    {Quality::Low,
     "low",
     {.pixelLightCount = 1,
      .shadowMapSizePx = 1024,
      .shadowFilterTaps = 1,
      .shadowDistanceScale = 0.6f,
      .detailDistanceScale = 0.7f}},
    {Quality::Medium,
     "medium",
     {.pixelLightCount = 2,
      .shadowMapSizePx = 1024,
      .shadowFilterTaps = 1,
      .shadowDistanceScale = 1.0f,
      .detailDistanceScale = 1.0f}},
    {Quality::High,
     "high",
     {.pixelLightCount = 4,
      .shadowMapSizePx = 2048,
      .shadowFilterTaps = 4,
      .shadowDistanceScale = 1.0f,
      .detailDistanceScale = 1.5f}},
}};

// A value without an entry falls back to the last one, so High has to stay at the end of the
// table.
const Entry& EntryOf(Quality quality)
{
    for (const Entry& e : kPresets)
    {
        if (e.quality == quality)
        {
            return e;
        }
    }
    return kPresets.back();
}

} // namespace

std::string_view QualityName(Quality quality)
{
    return EntryOf(quality).name;
}

std::optional<Quality> ParseQuality(std::string_view name)
{
    for (const Entry& e : kPresets)
    {
        // The match is exact and case-sensitive: "high" is found, "High" is not.
        if (e.name == name)
        {
            return e.quality;
        }
    }
    return std::nullopt;
}

QualityPreset PresetOf(Quality quality)
{
    return EntryOf(quality).preset;
}

Quality DefaultQuality(bool softwareRasteriser)
{
    return softwareRasteriser ? Quality::Medium : Quality::High;
}

bool IsSoftwareRasteriser(std::string_view rendererName)
{
    for (const std::string_view software : {"llvmpipe", "softpipe", "swrast"})
    {
        // Searches within the string, because a renderer name may carry more text around the
        // driver's name.
        if (rendererName.find(software) != std::string_view::npos)
        {
            return true;
        }
    }
    return false;
}

} // namespace sf::render
