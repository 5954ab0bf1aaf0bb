#pragma once
// The city's map pictures kept in the cache folder: a picture painted once (city_map.h) is kept under a key of
// everything that shapes it (the painting's version, the plan, the look's light and fog, the picture's area), so a
// later load reads it back instead of painting it again. Files are written whole or not at all and checked on read
// (magic, key, size, checksum); a damaged file or one of another version is logged once ("city.map-cache-damaged")
// and painted again. Main thread only (it logs).

#include "engine/render/image.h"
#include "scenes/city_map.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace sf::core
{
class FileSystem;
}

namespace sf::scenes
{

/// Bump whenever the painting changes what a picture looks like (city_map.cpp and the colours it reads): pictures
/// kept under another version are painted again.
inline constexpr uint32_t kCityMapPaintingVersion = 2;

/// The key of the picture of `layout` in `look` over `area`: changes whenever the painted pixels would.
[[nodiscard]] uint64_t CityMapKey(const CityLayout& layout, const CityLookDesc& look, const CityMapArea& area);

/// The file the picture of `key` is kept in: "maps/city-<key>.map" in the folder.
[[nodiscard]] std::filesystem::path CityMapFile(const std::filesystem::path& folder, uint64_t key);

/// PaintCityMap's picture: read from `folder` when it keeps it, else painted and kept there. Without a folder the
/// picture is painted. A folder that cannot be written is logged ("city.map-cache-unwritable") and the picture
/// still painted. `fs` writes the file.
[[nodiscard]] render::Image CachedCityMap(const std::optional<std::filesystem::path>& folder, core::FileSystem& fs,
                                          const CityLayout& layout, const CityLookDesc& look,
                                          const CityMapArea& area = {});

} // namespace sf::scenes
