#pragma once
// The game's cache folder and the one way files are put into it. The cache holds what the game can always make
// again (rendered music, built navigation tiles, compiled shader programs); several game or test processes may
// share it at once, so each file is staged under a name of the writing process's own and renamed into place.
// Free functions without state; any thread (the FileSystem given decides).

#include "engine/core/data_paths.h"
#include "engine/core/result.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace sf::core
{

class FileSystem;

/// The cache folder: $SF_CACHE_DIR when set (tests point it into the build tree), else $XDG_CACHE_HOME/shiftframe,
/// else ~/.cache/shiftframe; nullopt when none of them is an absolute path.
[[nodiscard]] std::optional<std::filesystem::path> CacheFolder(const EnvironmentLookup& environment);

/// Puts `bytes` into the cache as `file`, creating its folder: the file is replaced whole or left as it was, also
/// when another process writes the same file at the same moment. The error names the operation and the file.
[[nodiscard]] Status WriteCacheFile(FileSystem& fs, const std::filesystem::path& file, std::string_view bytes);

} // namespace sf::core
