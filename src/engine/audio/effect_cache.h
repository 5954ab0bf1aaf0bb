#pragma once
// The disk cache of synthesised effects: a clip made once from its recipe is kept in the cache folder under its name,
// keyed by the name and the recipes' version, so that a later start reads it back instead of synthesising it again.
// Files are the track cache's (written whole or not at all, checked on read); a damaged file or one from another
// version of the recipes is logged once ("audio.effect-cache-damaged") and made again. Main thread only (it logs).

#include "engine/audio/audio_handle.h"
#include "engine/audio/sample_buffer.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace sf::core
{
class FileSystem;
}

namespace sf::audio
{

class Mixer;

/// Bump whenever a recipe's samples change (recipes.h and what it builds on): effects kept under another version
/// are made again.
inline constexpr uint32_t kEffectRecipesVersion = 1;

/// The effects kept in one folder.
class EffectCache
{
  public:
    /// Without a folder every effect is made. `fs` writes the files and must outlive the cache.
    EffectCache(std::optional<std::filesystem::path> folder, core::FileSystem& fs);

    /// The clip `name`: the mixer's when it has one by that name, else the one kept on disk, else `make()`'s, which
    /// is then kept. A folder that cannot be written is logged once ("audio.effect-cache-unwritable") and left
    /// alone; the effects are still made.
    [[nodiscard]] ClipHandle Clip(Mixer& mixer, std::string_view name, SampleBuffer (*make)());

    /// The file `name` is kept in: "effects/<name>.clip" in the folder, slashes and spaces turned into dashes.
    [[nodiscard]] static std::filesystem::path FileOf(const std::filesystem::path& folder, std::string_view name);

  private:
    std::optional<std::filesystem::path> m_folder;
    core::FileSystem& m_fs;
    bool m_writable = true;
};

} // namespace sf::audio
