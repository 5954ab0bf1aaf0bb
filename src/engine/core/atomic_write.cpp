#include "engine/core/atomic_write.h"

#include "engine/core/file_system.h"

#include <cerrno>

namespace sf::core
{
namespace
{

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// Writes, syncs and closes the temporary file; the handle is closed whatever happens.
Status WriteTemp(FileSystem& fs, const std::filesystem::path& tempPath, std::string_view bytes)
{
    Result<FileHandle> opened = fs.OpenForWrite(tempPath);
    if (!opened)
    {
        return opened.GetError();
    }
    const FileHandle& file = opened.Value();
    Status written = fs.Write(file, bytes);
    if (written)
    {
        written = fs.Sync(file);
    }
    Status closed = fs.Close(file);
    if (!written)
    {
        return written;
    }
    return closed;
}

// Makes the current file (if any) the new .bak. The old .bak stays until its replacement exists whole under a
// temporary name, so that a backup is on disk at every moment once one was made: a hard link when the file system
// has them, else a copy; then one rename replaces the old .bak.
Status KeepBackup(FileSystem& fs, const std::filesystem::path& path)
{
    const std::filesystem::path pending = WithSuffix(BackupPathFor(path), ".tmp");
    (void)fs.Remove(pending); // left by a save that was killed half-way
    Status kept = fs.Link(path, pending);
    if (!kept && kept.GetError().code == ErrorCode::NotFound)
    {
        return Ok{}; // the first save: there is nothing to keep
    }
    if (!kept)
    {
        Result<std::string> current = fs.ReadFile(path);
        if (!current)
        {
            return current.GetError().code == ErrorCode::NotFound ? Status(Ok{}) : Status(current.GetError());
        }
        kept = WriteTemp(fs, pending, current.Value());
    }
    if (kept)
    {
        kept = fs.Rename(pending, BackupPathFor(path));
    }
    if (!kept)
    {
        (void)fs.Remove(pending);
    }
    return kept;
}

// Writes `bytes` under the temporary name and renames it over `target`, keeping a backup first when asked.
Status Replace(FileSystem& fs, const std::filesystem::path& target, std::string_view bytes, bool keepBackup)
{
    // A fixed temporary name (not mkstemp) so that a save killed half-way leaves at most one stray file, which the
    // next save truncates and reuses.
    const std::filesystem::path tempPath = TempPathFor(target);
    Status status = WriteTemp(fs, tempPath, bytes);
    if (status && keepBackup)
    {
        status = KeepBackup(fs, target);
    }
    if (status)
    {
        status = fs.Rename(tempPath, target);
    }
    if (!status)
    {
        (void)fs.Remove(tempPath);
        return status;
    }
    // Without this the rename itself may be lost on a power cut, leaving the old file.
    return fs.SyncFolder(target.parent_path());
}

} // namespace

std::filesystem::path TempPathFor(const std::filesystem::path& path)
{
    return WithSuffix(path, ".tmp");
}

std::filesystem::path BackupPathFor(const std::filesystem::path& path)
{
    return WithSuffix(path, ".bak");
}

Result<std::filesystem::path> ResolveStoreFile(const std::filesystem::path& path)
{
    // Followed link by link, so that a link to a file not made yet still leads to where it will be.
    constexpr int kMostLinks = 40; // as the kernel's own limit
    std::filesystem::path current = path;
    for (int hops = 0; hops <= kMostLinks; ++hops)
    {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error))
        {
            return current;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error)
        {
            return ErrorFromErrno(error.value(), "follow the link", path);
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return ErrorFromErrno(ELOOP, "follow the link", path);
}

Status WriteFileAtomically(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes)
{
    Result<std::filesystem::path> target = ResolveStoreFile(path);
    if (!target)
    {
        return target.GetError();
    }
    return Replace(fs, target.Value(), bytes, true);
}

Status ReplaceFile(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes)
{
    return Replace(fs, path, bytes, false);
}

} // namespace sf::core
