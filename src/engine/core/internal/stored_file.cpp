/*
 * Loads a stored text file with a fallback to its backup copy, and reports repeated save failures
 * once. LoadStoredFile runs TryLoad on the main file and, unless that loads, on the backup; each
 * attempt ends in an Outcome. The pair of outcomes decides where the data came from and whether
 * saving is allowed, so that a file which could not be read or moved is not overwritten. Damaged
 * files and requested copies get their new names through KeepUnderFreeName. StoredFileSaver holds
 * a flag across saves that limits logging to the first failure and the recovery.
 */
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

// "<file>.corrupt-20261223-081500" in local time.
std::filesystem::path AsideBase(const std::filesystem::path& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp takes 15 characters and a terminator, which fits the 32-byte buffer.
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    std::filesystem::path base = path;
    base += ".corrupt-";
    base += stamp;
    return base;
}

// Gives the file a free ".corrupt-<time>" name through `keep` (a move or a link), with "-2", "-3"... when a file of
// that name exists already. Only a taken name is worth another try; any other refusal (a read-only folder, a
// vanished file) would refuse every name alike.
template <typename Keep> Result<std::filesystem::path> KeepUnderFreeName(const std::filesystem::path& path, Keep keep)
{
    // Taken once before the loop, so all attempts share one time stamp and differ in the suffix
    // alone: none, then "-2", up to "-20".
    const std::filesystem::path base = AsideBase(path);
    constexpr int kNamesTried = 20;
    Error lastError;
    for (int attempt = 1; attempt <= kNamesTried; ++attempt)
    {
        std::filesystem::path aside = base;
        if (attempt > 1)
        {
            aside += fmt::format("-{}", attempt);
        }
        Status kept = keep(aside);
        if (kept)
        {
            return aside;
        }
        lastError = kept.GetError();
        if (lastError.code != ErrorCode::AlreadyExists)
        {
            break;
        }
    }
    // Reached when all the names were taken or when another error ended the loop; the caller gets
    // the last error either way.
    return lastError;
}

Result<std::filesystem::path> MoveAsideDamaged(FileSystem& fs, const std::filesystem::path& path)
{
    return KeepUnderFreeName(path, [&](const std::filesystem::path& aside) { return fs.MoveAside(path, aside); });
}

// Reads one file and offers its text to `accept`, whose refusal marks the file as damaged. Damaged
// means the file has been moved away and its place is free; if the move fails the result is
// Untouchable instead.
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
        // InvalidInput falls through to the handling of damaged files below. Any other read error
        // leaves the file where it is, since its content may be intact.
        if (text.GetError().code != ErrorCode::InvalidInput)
        {
            Log(LogLevel::Error, ids.readFailed,
                "{}; check the file's permissions: nothing is saved this run so that it is not replaced",
                text.GetError().message);
            return Outcome::Untouchable;
        }
    }
    // A file too large to read counts as damaged: it is kept aside like any other.
    Status accepted = text ? accept(text.Value(), path.string()) : Status(text.GetError());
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

// Words the state of the main file for the backup warning. Loaded is listed to complete the
// switch; LoadStoredFile returns before it could be described.
const char* Describe(Outcome outcome)
{
    switch (outcome)
    {
    case Outcome::Missing:
        return "is missing";
    case Outcome::Untouchable:
        return "could not be read or moved aside";
    case Outcome::Loaded:
    case Outcome::Damaged:
        break;
    }
    return "was damaged";
}

} // namespace

// Leaves the file in place and gives its content a second name. A hard link is tried first, and a
// full copy is written when linking fails for a reason other than a taken name.
Result<std::filesystem::path> KeepCopyAside(FileSystem& fs, const std::filesystem::path& link)
{
    const Result<std::filesystem::path> resolved = ResolveStoreFile(link);
    if (!resolved)
    {
        return resolved.GetError();
    }
    const std::filesystem::path& path = resolved.Value();
    return KeepUnderFreeName(path,
                             [&](const std::filesystem::path& aside) -> Status
                             {
                                 Status linked = fs.Link(path, aside);
                                 // A taken name goes back to KeepUnderFreeName, which tries the
                                 // next suffix; falling through to the copy would write to a name
                                 // already in use.
                                 if (linked || linked.GetError().code == ErrorCode::AlreadyExists)
                                 {
                                     return linked;
                                 }
                                 Result<std::string> text = fs.ReadFile(path);
                                 return text ? ReplaceFile(fs, aside, text.Value()) : Status(text.GetError());
                             });
}

StoredFileLoad LoadStoredFile(FileSystem& fs, const std::filesystem::path& link, const StoredFileLogIds& ids,
                              const AcceptStoredText& accept)
{
    const Result<std::filesystem::path> resolved = ResolveStoreFile(link);
    if (!resolved)
    {
        Log(LogLevel::Error, ids.readFailed, "{}; point it at a file: nothing is saved this run",
            resolved.GetError().message);
        return {LoadSource::Defaults, false};
    }
    const std::filesystem::path& path = resolved.Value();
    const Outcome main = TryLoad(fs, path, ids, accept);
    if (main == Outcome::Loaded)
    {
        return {LoadSource::File, true};
    }
    const std::filesystem::path backupPath = BackupPathFor(path);
    const Outcome backup = TryLoad(fs, backupPath, ids, accept);
    // One untouchable file is enough to forbid saving, even when the other loaded. A damaged file
    // does not forbid it, because it has already been moved aside: a missing main file and a
    // damaged backup still allow saving.
    const bool canSave = main != Outcome::Untouchable && backup != Outcome::Untouchable;
    if (backup == Outcome::Loaded)
    {
        // A missing file beside a good .bak is what a save interrupted on a file system without hard links leaves.
        Log(LogLevel::Warning, ids.restoredBackup, "{} {}; using the previous copy {}", path.string(), Describe(main),
            backupPath.string());
        return {LoadSource::Backup, canSave};
    }
    // When both files are simply absent, the defaults are used without a warning.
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
        return Refuse(written.GetError());
    }
    // Logged on the first success after a reported failure; clearing the flag lets a later failure
    // be reported again.
    if (m_failureReported)
    {
        Log(LogLevel::Info, m_recoveredId, "{} saved again to {}", m_what, path.string());
        m_failureReported = false;
    }
    return Ok{};
}

// Returns the error on every call but logs it just for the first in a run of failures, so repeated
// saves to a full disk do not flood the log.
Status StoredFileSaver::Refuse(const Error& error)
{
    if (!m_failureReported)
    {
        Log(LogLevel::Error, m_failedId, "could not save {}: {}; the previous file was kept, {}", m_what, error.message,
            error.code == ErrorCode::NoSpace ? "free some disk space to save again"
                                             : "check the disk and the folder's permissions");
        m_failureReported = true;
    }
    return error;
}

} // namespace sf::core::detail
