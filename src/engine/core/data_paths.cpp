#include "engine/core/data_paths.h"

#include "engine/core/file_system.h"
#include "engine/core/log.h"

#include <cstdlib>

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

void PrepareFolder(FileSystem& fs, const std::filesystem::path& folder, std::string_view what, bool& writable)
{
    Status status = CheckWritable(fs, folder);
    if (!status && writable)
    {
        Log(LogLevel::Error, kLogPathsUnwritable, "cannot write {} in {}: {}; playing on without saving them", what,
            folder.string(), status.GetError().message);
    }
    writable = status.IsOk();
}

}  // namespace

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
            return Error{ErrorCode::InvalidInput, fmt::format("--data-dir '{}' is not a usable folder name",
                                                              dataDirOverride->string())};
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
    PrepareFolder(fs, m_dataDir, "progress", m_dataWritable);
    PrepareFolder(fs, m_configDir, "settings", m_configWritable);
    PrepareFolder(fs, m_screenshotsDir, "screenshots", m_screenshotsWritable);
}

}  // namespace sf::core
