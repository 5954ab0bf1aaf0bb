#pragma once
// DataPaths: where the game keeps its files. Progress lives in the data folder ($XDG_DATA_HOME/shiftframe, by
// default ~/.local/share/shiftframe), settings in the config folder ($XDG_CONFIG_HOME/shiftframe, by default
// ~/.config/shiftframe), screenshots in the data folder's screenshots/. `--data-dir DIR` puts all of them under
// DIR (tests always pass it). Resolved once at start-up by app; main thread only.

#include "engine/core/result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sf::core
{

class FileSystem;

/// Log id: a folder could not be created or written; the game plays on without saving there.
inline constexpr std::string_view kLogPathsUnwritable = "paths.unwritable";

/// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The game's folders and files.
class DataPaths
{
  public:
    /// Resolves the folders from `dataDirOverride` (the --data-dir option; a relative one is taken from the
    /// current folder) or else from XDG_DATA_HOME, XDG_CONFIG_HOME and HOME as read by `environment`. An XDG
    /// variable that is empty or not absolute is ignored, as the XDG rules say. Fails with InvalidInput, naming
    /// the variables, when no absolute folder can be found (HOME unset and no --data-dir). Creates nothing.
    [[nodiscard]] static Result<DataPaths> Resolve(const std::optional<std::filesystem::path>& dataDirOverride,
                                                   const EnvironmentLookup& environment);

    /// The process environment (getenv), for Resolve.
    [[nodiscard]] static std::optional<std::string> ReadProcessEnvironment(std::string_view name);

    /// The folder of the progress file.
    [[nodiscard]] const std::filesystem::path& GetDataDir() const { return m_dataDir; }
    /// The folder of settings.toml.
    [[nodiscard]] const std::filesystem::path& GetConfigDir() const { return m_configDir; }
    /// The folder screenshots are written to.
    [[nodiscard]] const std::filesystem::path& GetScreenshotsDir() const { return m_screenshotsDir; }
    /// The preference store's file, "progress.toml" in the data folder.
    [[nodiscard]] std::filesystem::path GetProgressFile() const { return m_dataDir / "progress.toml"; }
    /// The settings file, "settings.toml" in the config folder.
    [[nodiscard]] std::filesystem::path GetSettingsFile() const { return m_configDir / "settings.toml"; }

    /// Creates the missing folders and checks that a file can be written in each. A folder that fails is
    /// reported once, in one line ("paths.unwritable", naming the folder, the reason and what to do; a folder
    /// inside one already reported is not reported again) and its Can…() query turns false, so the store kept
    /// there plays on without saving.
    void Prepare(FileSystem& fs);
    /// True when the data folder can be written (after Prepare).
    [[nodiscard]] bool CanWriteData() const { return m_dataWritable; }
    /// True when the config folder can be written (after Prepare).
    [[nodiscard]] bool CanWriteConfig() const { return m_configWritable; }
    /// True when the data folder exists as a folder, writable or not (after Prepare): its files can be read.
    [[nodiscard]] bool HasDataFolder() const { return m_dataPresent; }
    /// True when the config folder exists as a folder (after Prepare).
    [[nodiscard]] bool HasConfigFolder() const { return m_configPresent; }
    /// True when the screenshots folder can be written (after Prepare).
    [[nodiscard]] bool CanWriteScreenshots() const { return m_screenshotsWritable; }

  private:
    DataPaths() = default;

    std::filesystem::path m_dataDir;
    std::filesystem::path m_configDir;
    std::filesystem::path m_screenshotsDir;
    bool m_dataWritable = false;
    bool m_configWritable = false;
    bool m_screenshotsWritable = false;
    bool m_dataPresent = false;
    bool m_configPresent = false;
};

} // namespace sf::core
