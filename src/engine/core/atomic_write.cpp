#include "engine/core/atomic_write.h"

#include "engine/core/file_system.h"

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

// Makes the current file (if any) the .bak without ever leaving `path` missing: a hard link keeps both names on
// the old contents until the rename replaces `path`. File systems without hard links get a rename instead, which
// leaves `path` missing for a moment; the loader then falls back to the .bak, which holds the old contents.
Status KeepBackup(FileSystem& fs, const std::filesystem::path& path)
{
    const std::filesystem::path backupPath = BackupPathFor(path);
    Status linked = fs.Link(path, backupPath);
    if (!linked && linked.GetError().code != ErrorCode::NotFound)
    {
        // Most often the old .bak is still there: drop it only now that the new contents are safely on disk.
        (void)fs.Remove(backupPath);
        linked = fs.Link(path, backupPath);
    }
    if (linked || linked.GetError().code == ErrorCode::NotFound)
    {
        return Ok{};  // NotFound: the first save, there is nothing to keep.
    }
    Status renamed = fs.Rename(path, backupPath);
    if (!renamed && renamed.GetError().code != ErrorCode::NotFound)
    {
        return renamed;
    }
    return Ok{};
}

}  // namespace

std::filesystem::path TempPathFor(const std::filesystem::path& path)
{
    return WithSuffix(path, ".tmp");
}

std::filesystem::path BackupPathFor(const std::filesystem::path& path)
{
    return WithSuffix(path, ".bak");
}

Status WriteFileAtomically(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes)
{
    // A fixed temporary name (not mkstemp) so that a save killed half-way leaves at most one stray file, which the
    // next save truncates and reuses.
    const std::filesystem::path tempPath = TempPathFor(path);
    Status status = WriteTemp(fs, tempPath, bytes);
    if (status)
    {
        status = KeepBackup(fs, path);
    }
    if (status)
    {
        status = fs.Rename(tempPath, path);
    }
    if (!status)
    {
        (void)fs.Remove(tempPath);
        return status;
    }
    // Without this the rename itself may be lost on a power cut, leaving the old file (or, after the rename
    // fallback above, no file but the .bak).
    return fs.SyncFolder(path.parent_path());
}

}  // namespace sf::core
