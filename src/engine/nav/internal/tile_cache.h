#pragma once
// The tile cache: the built tiles of one navigation mesh kept in one file, named and keyed by a hash of the geometry
// and the settings, so that the next build of the same level reads them instead of running Recast again. A file that
// is missing, damaged, of another version or of other geometry is simply not used. Read and written by the build's
// worker thread, each call on its own file system object. Units: bytes.

#include "engine/core/result.h"
#include "engine/nav/internal/tile_builder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sf::core
{
class FileSystem;
}

namespace sf::nav::detail
{

/// The key of a mesh built from `geometry` with `desc`.
std::uint64_t TileCacheKey(const NavGeometry& geometry, const NavMeshDesc& desc);

/// The file in `folder` that keeps the mesh of `key`.
std::filesystem::path TileCacheFile(const std::filesystem::path& folder, std::uint64_t key);

/// Every tile kept in `file` for `key`, each checked against `layout`. Fails with NotFound when there is no file and
/// with InvalidInput, naming the file and the fault, when it is damaged or holds another mesh.
[[nodiscard]] Result<std::vector<TileData>> ReadCachedTiles(const std::filesystem::path& file, std::uint64_t key,
                                                            const TileLayout& layout);

/// The tiles of one mesh, gathered as they are built, to be written once all are in.
class TileCacheImage
{
  public:
    /// Copies `tile` into the image.
    void Add(const TileData& tile);
    /// Writes the image as `file` for `key`, whole or not at all (staged under a name of this process, then renamed).
    [[nodiscard]] Status Write(core::FileSystem& fs, const std::filesystem::path& file, std::uint64_t key) const;

  private:
    std::string m_tiles;
    std::uint32_t m_count = 0;
};

} // namespace sf::nav::detail
