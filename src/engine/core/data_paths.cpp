#include "engine/core/data_paths.h"

#include "engine/core/file_system.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace sf::core
{
namespace
{

constexpr std::string_view kFolderName = "shiftframe";

// The XDG folder named by `variable`, else HOME/`fallback`; nullopt when neither is an absolute path.
std::optional<std::filesystem::path> BaseFolder(const EnvironmentLookup& environment, std::string_view variable,
                                                std::string_view fallback)
{
    const std::optional<std::string> xdg = environment(variable);
    if (xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute())
    {
        return std::filesystem::path(*xdg);
    }
    const std::optional<std::string> home = environment("HOME");
    if (home && !home->empty() && std::filesystem::path(*home).is_absolute())
    {
        return std::filesystem::path(*home) / fallback;
    }
    return std::nullopt;
}

// Creates `folder` and writes and removes a probe file in it: permissions alone do not tell (a read-only mount,
// a full disk's inode table, or running as root all fool access()).
Status CheckWritable(FileSystem& fs, const std::filesystem::path& folder)
{
    Status created = fs.CreateFolders(folder);
    if (!created)
    {
        return created;
    }
    const std::filesystem::path probe = folder / ".write-check";
    Result<FileHandle> opened = fs.OpenForWrite(probe);
    if (!opened)
    {
        return opened.GetError();
    }
    Status closed = fs.Close(opened.Value());
    Status removed = fs.Remove(probe);
    if (!closed)
    {
        return closed;
    }
    return removed;
}

// True when `folder` is `failed` or lies inside it.
bool IsWithin(const std::filesystem::path& folder, const std::filesystem::path& failed)
{
    const auto [end, unused] = std::mismatch(failed.begin(), failed.end(), folder.begin(), folder.end());
    return end == failed.end();
}

// Checks one folder. A failure is reported once, in one line, unless a folder it lies in was reported already
// (with --data-dir all three share one folder).
void PrepareFolder(FileSystem& fs, const std::filesystem::path& folder, std::string_view what, bool& writable,
                   bool& present, std::vector<std::filesystem::path>& failed)
{
    Status status = CheckWritable(fs, folder);
    std::error_code error;
    present = std::filesystem::is_directory(folder, error);
    const bool reported =
        std::any_of(failed.begin(), failed.end(), [&](const std::filesystem::path& f) { return IsWithin(folder, f); });
    if (!status && writable && !reported)
    {
        Log(LogLevel::Error, kLogPathsUnwritable,
            "cannot keep {} in {}: {}; make it a folder you can write (or start with --data-dir), playing on "
            "without saving",
            what, CutForLog(folder.string()), status.GetError().message);
    }
    if (!status)
    {
        failed.push_back(folder);
    }
    writable = status.IsOk();
}

} // namespace

Result<DataPaths> DataPaths::Resolve(const std::optional<std::filesystem::path>& dataDirOverride,
                                     const EnvironmentLookup& environment)
{
    DataPaths paths;
    if (dataDirOverride)
    {
        std::error_code error;
        std::filesystem::path root = std::filesystem::absolute(*dataDirOverride, error);
        if (error || dataDirOverride->empty())
        {
            return Error{ErrorCode::InvalidInput,
                         fmt::format("--data-dir '{}' is not a usable folder name", dataDirOverride->string())};
        }
        paths.m_dataDir = root;
        paths.m_configDir = root;
    }
    else
    {
        const std::optional<std::filesystem::path> data = BaseFolder(environment, "XDG_DATA_HOME", ".local/share");
        const std::optional<std::filesystem::path> config = BaseFolder(environment, "XDG_CONFIG_HOME", ".config");
        if (!data || !config)
        {
            return Error{ErrorCode::InvalidInput,
                         "no folder for saved files: set HOME (or XDG_DATA_HOME and XDG_CONFIG_HOME) to an absolute "
                         "path, or pass --data-dir DIR"};
        }
        paths.m_dataDir = *data / kFolderName;
        paths.m_configDir = *config / kFolderName;
    }
    paths.m_screenshotsDir = paths.m_dataDir / "screenshots";
    // Until Prepare() has looked, assume writable so the first failure there is reported.
    paths.m_dataWritable = true;
    paths.m_configWritable = true;
    paths.m_screenshotsWritable = true;
    paths.m_dataPresent = true;
    paths.m_configPresent = true;
    return paths;
}

std::optional<std::string> DataPaths::ReadProcessEnvironment(std::string_view name)
{
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
    {
        return std::nullopt;
    }
    return std::string(value);
}

void DataPaths::Prepare(FileSystem& fs)
{
    std::vector<std::filesystem::path> failed;
    bool screenshotsPresent = false;
    PrepareFolder(fs, m_dataDir, "progress", m_dataWritable, m_dataPresent, failed);
    PrepareFolder(fs, m_configDir, "settings", m_configWritable, m_configPresent, failed);
    PrepareFolder(fs, m_screenshotsDir, "screenshots", m_screenshotsWritable, screenshotsPresent, failed);
}

} // namespace sf::core
