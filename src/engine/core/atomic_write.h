#pragma once
// Safe replacement of a small file: the new contents either arrive whole or the old file stays as it was, and the
// previous good file is kept beside it as "<name>.bak". Used by the preference store and the settings file.

#include "engine/core/result.h"

#include <filesystem>
#include <string_view>

namespace sf::core
{

class FileSystem;

/// "<path>.tmp": the temporary file a save writes before renaming it over `path`.
[[nodiscard]] std::filesystem::path TempPathFor(const std::filesystem::path& path);

/// "<path>.bak": the previous good file, kept by every save.
[[nodiscard]] std::filesystem::path BackupPathFor(const std::filesystem::path& path);

/// The file a store named `path` really lives in: `path` itself, or the end of the chain when it is a symbolic link
/// (so that saving updates the link's target instead of replacing the link). Fails on a link loop.
[[nodiscard]] Result<std::filesystem::path> ResolveStoreFile(const std::filesystem::path& path);

/// Replaces `path` (through ResolveStoreFile) by `bytes`: writes them to the temporary file in the same folder
/// checking every write and the close, fsyncs it, makes the current file the new .bak (the old .bak is replaced
/// by a rename, so one is on disk at every step), renames the temporary over the file and fsyncs the folder. On any
/// failure before the rename the temporary is removed and `path` keeps its old contents; the error names the operation,
/// the file and the system's reason. A failure of the final folder fsync is returned too, though the new contents are
/// then in place (only their durability after a power cut is in doubt).
[[nodiscard]] Status WriteFileAtomically(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes);

/// Writes `bytes` as `path` the same way, whole or not at all, but keeps no backup (screenshots, copies).
[[nodiscard]] Status ReplaceFile(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes);

} // namespace sf::core
