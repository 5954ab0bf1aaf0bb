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

/// Replaces `path` by `bytes`: writes them to the temporary file in the same folder checking every write and the
/// close, fsyncs it, turns the current file into the .bak, renames the temporary over `path` and fsyncs the
/// folder. On any failure before the rename the temporary is removed and `path` keeps its old contents; the
/// error names the operation, the file and the system's reason. A failure of the final folder fsync is returned
/// too, though the new contents are then in place (only their durability after a power cut is in doubt).
[[nodiscard]] Status WriteFileAtomically(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes);

}  // namespace sf::core
