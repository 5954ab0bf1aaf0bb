#pragma once
// ProgramCache: linked shader programs kept on disk as the driver's own binaries, so that a later run loads them
// instead of compiling GLSL again. One file a program in the cache folder, named by the key: a hash of the
// program's sources and of the driver (vendor, renderer, version). A file is checked as it is read (magic,
// version, key, driver, sizes, checksum); one that fails is logged once and replaced by the program built anew.
// Files are written whole or not at all. It holds no GL: the backend hands it the driver's bytes. Main thread only.
// FIXME: files made by an earlier driver stay in the folder (about 12 kB a program); nothing prunes them yet.

#include "engine/core/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sf::core
{
class FileSystem;
}

namespace sf::render
{

/// Log id: a kept program was damaged, belonged to another program or driver, or the driver refused it; it is
/// built from its sources and kept anew.
inline constexpr std::string_view kLogProgramCacheDamaged = "render.program-cache-damaged";
/// Log id: the cache folder cannot be written; programs are built from their sources, nothing more is tried.
inline constexpr std::string_view kLogProgramCacheUnwritable = "render.program-cache-unwritable";
/// Log id: the driver offers no program binary formats, so there is nothing to keep.
inline constexpr std::string_view kLogProgramCacheOff = "render.program-cache-off";

/// The driver that makes and reads the binaries, as GL names it.
struct ProgramDriver
{
    std::string vendor;
    std::string renderer;
    std::string version;
    int binaryFormats = 0; ///< GL_NUM_PROGRAM_BINARY_FORMATS: 0 means the driver cannot hand out binaries.
};

/// A linked program as the driver hands it out.
struct ProgramBinary
{
    uint32_t format = 0; ///< The driver's binary format enum.
    std::string bytes;
};

/// The GLSL of one program.
struct ProgramSources
{
    std::string_view vertex;
    std::string_view fragment;
};

/// What one run did with the cache.
struct ProgramCacheStats
{
    int loaded = 0;   ///< Binaries found and handed back (a refused one included).
    int rejected = 0; ///< Files that failed their checks or that the driver refused.
    int stored = 0;   ///< Binaries written.
};

class ProgramCache
{
  public:
    /// Off without a folder, and when the driver offers no binary formats (logged once, as information).
    ProgramCache(std::optional<std::filesystem::path> folder, core::FileSystem& fs, ProgramDriver driver);
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    /// True when programs are read from and kept in the folder.
    [[nodiscard]] bool IsOn() const { return m_folder.has_value(); }

    /// The key of a program of these sources on this driver.
    [[nodiscard]] uint64_t Key(const ProgramSources& sources) const;
    /// The file that keeps the program under `key` ("<key>.program" in the folder); empty when off.
    [[nodiscard]] std::filesystem::path FileOf(uint64_t key) const;

    /// The kept binary of that program; nullopt when off, when none is kept, or when its file fails a check (logged
    /// once, naming the file and the fault; the next Store replaces it).
    [[nodiscard]] std::optional<ProgramBinary> Find(std::string_view name, const ProgramSources& sources);
    /// To be called when the driver would not link a binary Find gave: logged once, like a damaged file.
    void Refused(std::string_view name, const ProgramSources& sources);
    /// Keeps the binary of that program. A folder that cannot be written is logged once and then left alone.
    void Store(const ProgramSources& sources, const ProgramBinary& binary);

    [[nodiscard]] const ProgramCacheStats& GetStats() const { return m_stats; }

  private:
    [[nodiscard]] std::string DriverText() const;

    std::optional<std::filesystem::path> m_folder;
    core::FileSystem& m_fs;
    ProgramDriver m_driver;
    ProgramCacheStats m_stats;
};

} // namespace sf::render
