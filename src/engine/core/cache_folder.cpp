#include "engine/core/cache_folder.h"

#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"

#include <fmt/format.h>

#include <string>
#include <unistd.h>

namespace sf::core
{

std::optional<std::filesystem::path> CacheFolder(const EnvironmentLookup& environment)
{
    const auto absolute = [&](std::string_view variable) -> std::optional<std::filesystem::path>
    {
        const std::optional<std::string> value = environment(variable);
        if (value && !value->empty() && std::filesystem::path(*value).is_absolute())
        {
            return std::filesystem::path(*value);
        }
        return std::nullopt;
    };
    if (std::optional<std::filesystem::path> chosen = absolute("SF_CACHE_DIR"))
    {
        return chosen;
    }
    if (std::optional<std::filesystem::path> xdg = absolute("XDG_CACHE_HOME"))
    {
        return *xdg / "shiftframe";
    }
    if (std::optional<std::filesystem::path> home = absolute("HOME"))
    {
        return *home / ".cache" / "shiftframe";
    }
    return std::nullopt;
}

Status WriteCacheFile(FileSystem& fs, const std::filesystem::path& file, std::string_view bytes)
{
    if (Status folder = fs.CreateFolders(file.parent_path()); !folder)
    {
        return folder;
    }
    // Staged under a name of this process's own: two games (or test processes) keeping the same file at once must
    // not write into one temporary file. Either rename lands a whole file.
    const std::filesystem::path staged = fmt::format("{}.{}", file.string(), getpid());
    if (Status written = ReplaceFile(fs, staged, bytes); !written)
    {
        return written;
    }
    Status moved = fs.Rename(staged, file);
    if (!moved)
    {
        (void)fs.Remove(staged);
    }
    return moved;
}

} // namespace sf::core
