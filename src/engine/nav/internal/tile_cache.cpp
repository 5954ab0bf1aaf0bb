/*
 * Keeps the built tiles of one mesh as a flat binary image: a header, then for each tile a
 * fixed-size record followed by its Detour bytes. TileCacheKey hashes the inputs of the build, and
 * that key both names the file and sits in its header. TileCacheImage gathers tiles through Add,
 * and Write puts the header in front and swaps the file into place. ReadCachedTiles walks the same
 * layout and hands out tiles only after the whole file has passed its checks.
 */
#include "engine/nav/internal/tile_cache.h"

#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"
#include "engine/core/fnv_hash.h"

#include <DetourAlloc.h>
#include <fmt/format.h>

#include <array>
#include <cstring>
#include <fstream>
#include <span>
#include <unistd.h>

namespace sf::nav::detail
{
namespace
{

constexpr std::array<char, 8> kMagic{'S', 'F', 'N', 'A', 'V', 'T', 'L', '\0'};
constexpr std::uint32_t kFormatVersion = 1;
// Far more than the tiles of any level, far less than a damaged count could claim.
constexpr std::uint32_t kMaxTiles = 1U << 16;
// 64 MiB, which still fits the signed 32-bit size of a record.
constexpr std::int32_t kMaxTileBytes = 64 << 20;

// Stored as raw memory, so a change to the fields or their order here or in TileRecord needs a new
// kFormatVersion. The fields add up to 32 bytes without padding.
struct Header
{
    std::array<char, 8> magic = kMagic;
    std::uint32_t formatVersion = kFormatVersion;
    std::uint32_t tileCount = 0;
    std::uint64_t key = 0;
    std::uint64_t checksum = 0; ///< Of everything after the header.
};

struct TileRecord
{
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t size = 0; ///< Bytes of Detour data that follow; 0 for a tile without walkable surface.
    std::int32_t polygonCount = 0;
};

Error Damaged(const std::filesystem::path& file, std::string_view fault)
{
    return Error{ErrorCode::InvalidInput, fmt::format("cached navigation tiles {} {}", file.string(), fault)};
}

} // namespace

std::uint64_t TileCacheKey(const NavGeometry& geometry, const NavMeshDesc& desc)
{
    core::Fnv1a hash;
    // The format version is part of the key, so raising it also changes the file name.
    hash.Value(kFormatVersion).Value(desc);
    // Each array is preceded by its length, so the same bytes split differently between the arrays
    // feed the hash differently.
    hash.Value(geometry.vertices.size()).Bytes(std::as_bytes(std::span(geometry.vertices)));
    hash.Value(geometry.indices.size()).Bytes(std::as_bytes(std::span(geometry.indices)));
    hash.Value(geometry.solids.size()).Bytes(std::as_bytes(std::span(geometry.solids)));
    return hash.Get();
}

std::filesystem::path TileCacheFile(const std::filesystem::path& folder, std::uint64_t key)
{
    // Padded to 16 hex digits: key 0xab gives navmesh/00000000000000ab.tiles.
    return folder / "navmesh" / fmt::format("{:016x}.tiles", key);
}

Result<std::vector<TileData>> ReadCachedTiles(const std::filesystem::path& file, std::uint64_t key,
                                              const TileLayout& layout)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        return Error{ErrorCode::NotFound, fmt::format("no cached navigation tiles {}", file.string())};
    }
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
    {
        return Damaged(file, "is shorter than its header");
    }
    if (header.magic != kMagic || header.formatVersion != kFormatVersion)
    {
        return Damaged(file, "is not of this version");
    }
    // The name alone is not relied on: a file copied or renamed to another key's name is rejected
    // here.
    if (header.key != key)
    {
        return Damaged(file, "holds another mesh");
    }
    // The limit is tested first, so the cast to int cannot overflow.
    if (header.tileCount > kMaxTiles || static_cast<int>(header.tileCount) != layout.TileCount())
    {
        return Damaged(file, "holds another number of tiles");
    }
    // Fed piece by piece in file order; it must equal the single pass that Write makes over
    // m_tiles.
    core::Fnv1a checksum;
    std::vector<TileData> tiles;
    for (std::uint32_t i = 0; i < header.tileCount; ++i)
    {
        TileRecord record;
        if (!in.read(reinterpret_cast<char*>(&record), sizeof record))
        {
            return Damaged(file, "ends inside a tile");
        }
        checksum.Value(record);
        // Checked before the size is used, because the checksum is known only at the end and a
        // damaged record could otherwise ask for a huge allocation.
        if (record.x < 0 || record.x >= layout.tilesX || record.z < 0 || record.z >= layout.tilesZ || record.size < 0 ||
            record.size > kMaxTileBytes || record.polygonCount < 0)
        {
            return Damaged(file, "has a tile out of range");
        }
        TileData tile{
            .x = record.x, .z = record.z, .data = nullptr, .size = record.size, .polygonCount = record.polygonCount};
        if (record.size > 0)
        {
            // Detour frees what it is given with its own allocator.
            tile.data.reset(static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(record.size), DT_ALLOC_PERM)));
            if (!tile.data || !in.read(reinterpret_cast<char*>(tile.data.get()), record.size))
            {
                return Damaged(file, "ends inside a tile");
            }
            checksum.Bytes(std::as_bytes(std::span(tile.data.get(), static_cast<std::size_t>(record.size))));
        }
        tiles.push_back(std::move(tile));
    }
    // Bytes left over after the last tile count as damage too.
    if (in.peek() != std::ifstream::traits_type::eof() || checksum.Get() != header.checksum)
    {
        return Damaged(file, "fails its checksum");
    }
    return tiles;
}

void TileCacheImage::Add(const TileData& tile)
{
    // Without data the size is written as 0 whatever the tile says, since the reader takes that
    // many bytes after the record.
    const TileRecord record{
        .x = tile.x, .z = tile.z, .size = tile.data ? tile.size : 0, .polygonCount = tile.polygonCount};
    m_tiles.append(reinterpret_cast<const char*>(&record), sizeof record);
    if (tile.data)
    {
        m_tiles.append(reinterpret_cast<const char*>(tile.data.get()), static_cast<std::size_t>(tile.size));
    }
    ++m_count;
}

Status TileCacheImage::Write(core::FileSystem& fs, const std::filesystem::path& file, std::uint64_t key) const
{
    if (Status folder = fs.CreateFolders(file.parent_path()); !folder)
    {
        return folder;
    }
    // Magic and format version come from the member defaults. The checksum leaves out the header,
    // whose other fields the reader compares one by one.
    const Header header{
        .tileCount = m_count, .key = key, .checksum = core::Fnv1a().Bytes(std::as_bytes(std::span(m_tiles))).Get()};
    std::string bytes(sizeof header, '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    bytes += m_tiles;
    // Two games (or test processes) building the same mesh at once each stage their own file; either rename lands
    // a whole one.
    const std::filesystem::path staged = fmt::format("{}.{}", file.string(), getpid());
    if (Status written = core::ReplaceFile(fs, staged, bytes); !written)
    {
        return written;
    }
    // The staged file lies in the same folder, so the rename stays within one file system.
    Status moved = fs.Rename(staged, file);
    if (!moved)
    {
        (void)fs.Remove(staged);
    }
    return moved;
}

} // namespace sf::nav::detail
