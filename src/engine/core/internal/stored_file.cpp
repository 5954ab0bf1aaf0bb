#include "engine/core/internal/stored_file.h"

#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"

#include <ctime>

namespace sf::core::detail
{
namespace
{

enum class Outcome
{
    Loaded,
    Missing,
    Damaged,     // moved aside
    Untouchable, // unreadable, or damaged and still in place
};

// "<file>.corrupt-20261223-081500" in local time, with "-2", "-3"... when a file of that name exists already.
Result<std::filesystem::path> MoveAsideDamaged(FileSystem& fs, const std::filesystem::path& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    std::filesystem::path base = path;
    base += ".corrupt-";
    base += stamp;
    Error lastError;
    // Any failure but NotFound is retried under the next name: the interface does not tell "name taken" apart
    // from other refusals, and a few extra failed renames cost nothing at load time.
    for (int attempt = 1; attempt <= 20; ++attempt)
    {
        std::filesystem::path aside = base;
        if (attempt > 1)
        {
            aside += fmt::format("-{}", attempt);
        }
        Status moved = fs.MoveAside(path, aside);
        if (moved)
        {
            return aside;
        }
        lastError = moved.GetError();
        if (lastError.code == ErrorCode::NotFound)
        {
            break;  // the damaged file itself went away: nothing left to keep
        }
    }
    return lastError;
}

Outcome TryLoad(FileSystem& fs, const std::filesystem::path& path, const StoredFileLogIds& ids,
                const AcceptStoredText& accept)
{
    Result<std::string> text = fs.ReadFile(path);
    if (!text)
    {
        if (text.GetError().code == ErrorCode::NotFound)
        {
            return Outcome::Missing;
        }
        Log(LogLevel::Error, ids.readFailed, "{}; playing on without saving so that it is not replaced",
            text.GetError().message);
        return Outcome::Untouchable;
    }
    Status accepted = accept(text.Value(), path.string());
    if (accepted)
    {
        return Outcome::Loaded;
    }
    Result<std::filesystem::path> aside = MoveAsideDamaged(fs, path);
    if (!aside)
    {
        Log(LogLevel::Error, ids.corrupt, "{}; it could not be moved aside ({}), so nothing will be saved over it",
            accepted.GetError().message, aside.GetError().message);
        return Outcome::Untouchable;
    }
    Log(LogLevel::Error, ids.corrupt, "{}; kept as {}", accepted.GetError().message, aside.Value().string());
    return Outcome::Damaged;
}

}  // namespace

StoredFileLoad LoadStoredFile(FileSystem& fs, const std::filesystem::path& path, const StoredFileLogIds& ids,
                              const AcceptStoredText& accept)
{
    const Outcome main = TryLoad(fs, path, ids, accept);
    if (main == Outcome::Loaded)
    {
        return {LoadSource::File, true};
    }
    const std::filesystem::path backupPath = BackupPathFor(path);
    const Outcome backup = TryLoad(fs, backupPath, ids, accept);
    const bool canSave = main != Outcome::Untouchable && backup != Outcome::Untouchable;
    if (backup == Outcome::Loaded)
    {
        // A missing file beside a good .bak is what a save interrupted on a file system without hard links leaves.
        Log(LogLevel::Warning, ids.restoredBackup, "{} {}; using the previous copy {}", path.string(),
            main == Outcome::Missing ? "is missing" : "was damaged", backupPath.string());
        return {LoadSource::Backup, canSave};
    }
    if (main != Outcome::Missing || backup != Outcome::Missing)
    {
        Log(LogLevel::Warning, ids.defaults, "{} and {} could not be used; starting from defaults", path.string(),
            backupPath.string());
    }
    return {LoadSource::Defaults, canSave};
}

Status StoredFileSaver::Save(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes)
{
    Status written = WriteFileAtomically(fs, path, bytes);
    if (!written)
    {
        if (!m_failureReported)
        {
            Log(LogLevel::Error, m_failedId, "could not save {}: {}; the previous file was kept, {}", m_what,
                written.GetError().message,
                written.GetError().code == ErrorCode::NoSpace ? "free some disk space to save again"
                                                              : "check the disk and the folder's permissions");
            m_failureReported = true;
        }
        return written;
    }
    if (m_failureReported)
    {
        Log(LogLevel::Info, m_recoveredId, "{} saved again to {}", m_what, path.string());
        m_failureReported = false;
    }
    return Ok{};
}

}  // namespace sf::core::detail
