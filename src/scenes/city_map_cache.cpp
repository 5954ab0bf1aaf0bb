#include "scenes/city_map_cache.h"

#include "engine/core/cache_folder.h"
#include "engine/core/fnv_hash.h"
#include "engine/core/log.h"
#include "scenes/city_looks.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>

namespace sf::scenes
{
namespace
{

constexpr std::array<char, 8> kMagic{'S', 'F', 'C', 'I', 'T', 'Y', 'M', 'P'};
constexpr uint32_t kFormatVersion = 1;
// Far larger than any picture the game paints, far smaller than what a damaged size field could claim.
constexpr int32_t kMaxSidePx = 8192;

struct Header
{
    std::array<char, 8> magic = kMagic;
    uint32_t formatVersion = kFormatVersion;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t reserved = 0;
    uint64_t key = 0;
    uint64_t checksum = 0;
};

// FNV-1a over the pixels eight bytes at a time: a byte at a time took longer than reading the file.
uint64_t Checksum(const std::vector<uint8_t>& pixels)
{
    uint64_t hash = core::Fnv1a().Get();
    const size_t words = pixels.size() / sizeof(uint64_t);
    for (size_t i = 0; i < words; ++i)
    {
        uint64_t word = 0;
        std::memcpy(&word, pixels.data() + i * sizeof word, sizeof word);
        hash = (hash ^ word) * 0x100000001b3ULL;
    }
    for (size_t i = words * sizeof(uint64_t); i < pixels.size(); ++i)
    {
        hash = (hash ^ pixels[i]) * 0x100000001b3ULL;
    }
    return hash;
}

Error Damaged(const std::filesystem::path& file, std::string_view fault)
{
    return Error{ErrorCode::InvalidInput, fmt::format("cached city map {} {}", file.string(), fault)};
}

Result<render::Image> ReadCityMap(const std::filesystem::path& file, uint64_t key)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        return Error{ErrorCode::NotFound, fmt::format("no cached city map {}", file.string())};
    }
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
    {
        return Damaged(file, "is shorter than its header");
    }
    if (header.magic != kMagic || header.formatVersion != kFormatVersion || header.key != key)
    {
        return Damaged(file, "is not a picture of this city and version");
    }
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSidePx || header.height > kMaxSidePx)
    {
        return Damaged(file, "has impossible sizes");
    }
    render::Image image{.width = header.width, .height = header.height, .pixels = {}};
    image.pixels.resize(static_cast<size_t>(header.width) * static_cast<size_t>(header.height) * 4);
    if (!in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size())) ||
        in.peek() != std::ifstream::traits_type::eof())
    {
        return Damaged(file, "does not hold the pixels its header gives");
    }
    if (Checksum(image.pixels) != header.checksum)
    {
        return Damaged(file, "fails its checksum");
    }
    return image;
}

Status WriteCityMap(core::FileSystem& fs, const std::filesystem::path& file, uint64_t key, const render::Image& image)
{
    const Header header{.width = image.width, .height = image.height, .key = key, .checksum = Checksum(image.pixels)};
    std::string bytes(sizeof header + image.pixels.size(), '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, image.pixels.data(), image.pixels.size());
    return core::WriteCacheFile(fs, file, bytes);
}

void HashColour(core::Fnv1a& hash, const core::Vec3& colour)
{
    hash.Value(colour.x).Value(colour.y).Value(colour.z);
}

} // namespace

uint64_t CityMapKey(const CityLayout& layout, const CityLookDesc& look, const CityMapArea& area)
{
    core::Fnv1a hash;
    hash.Value(kCityMapPaintingVersion).Value(area.halfSize).Value(area.sizePx);
    // What the painting reads of the look: its light, and whether the lamps shine.
    HashColour(hash, look.sunColor);
    HashColour(hash, look.sunEulerDeg);
    HashColour(hash, look.ambient);
    hash.Value(look.sunIntensity).Value(look.streetLightsOn);
    // The plan by what it holds: a change to the city's generator shows in the count of something, and the painting's
    // version is bumped with any other.
    hash.Value(layout.nodes.size()).Value(layout.buildings.size()).Value(layout.parks.size());
    hash.Value(layout.ramps.size()).Value(layout.lamps.size()).Value(layout.trees.size());
    hash.Value(layout.parkedCars.size()).Value(layout.bridges.size());
    for (const core::Vec3& tree : layout.trees)
    {
        HashColour(hash, tree);
    }
    return hash.Get();
}

std::filesystem::path CityMapFile(const std::filesystem::path& folder, uint64_t key)
{
    return folder / "maps" / fmt::format("city-{:016x}.map", key);
}

render::Image CachedCityMap(const std::optional<std::filesystem::path>& folder, core::FileSystem& fs,
                            const CityLayout& layout, const CityLookDesc& look, const CityMapArea& area)
{
    if (!folder)
    {
        return PaintCityMap(layout, look, area);
    }
    const uint64_t key = CityMapKey(layout, look, area);
    const std::filesystem::path file = CityMapFile(*folder, key);
    Result<render::Image> kept = ReadCityMap(file, key);
    if (kept)
    {
        return std::move(kept.Value());
    }
    if (kept.GetError().code != ErrorCode::NotFound)
    {
        Log(LogLevel::Warning, "city.map-cache-damaged", "{}; painting it again", kept.GetError().message);
    }
    // FIXME: the first load of a look paints it here, on the main thread (10-14 ms); the loading worker could paint it
    // while the scene builds.
    render::Image painted = PaintCityMap(layout, look, area);
    if (!painted.IsValid())
    {
        return painted;
    }
    if (Status written = WriteCityMap(fs, file, key, painted); !written)
    {
        Log(LogLevel::Warning, "city.map-cache-unwritable",
            "the city's map is not kept on disk ({}); it is painted again at the next load",
            written.GetError().message);
    }
    return painted;
}

} // namespace sf::scenes
