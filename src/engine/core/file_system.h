#pragma once
// FileSystem: the one small interface through which the preference store and the settings file touch the disk,
// so tests can make any write, fsync or rename fail. The real implementation is PosixFileSystem. Every call
// returns a Result whose message names the operation, the path and the system's reason. Main thread only.

#include "engine/core/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace sf::core
{

/// Largest file ReadFile reads: the files read through this interface (stores, settings, consent) are small,
/// so anything bigger is refused rather than held in memory and rewritten at every save.
inline constexpr size_t kMaxReadFileBytes = 1024 * 1024;

/// An open file being written; obtained from FileSystem::OpenForWrite and released by FileSystem::Close.
struct FileHandle
{
    int descriptor = -1;        ///< The POSIX file descriptor; -1 when not open.
    std::filesystem::path path; ///< The file's path, for messages.
};

/// Disk operations used to write and read small files safely. Implementations report every failure as an Error
/// whose code is NoSpace for a full disk or quota, NotFound for a missing file, AlreadyExists for a name that is
/// taken where it must not be replaced, and IoError otherwise.
class FileSystem
{
  public:
    virtual ~FileSystem() = default;

    /// Creates `path` (or truncates it) for writing, mode 0644 before the umask. Fails when the folder is missing
    /// or cannot be written.
    [[nodiscard]] virtual Result<FileHandle> OpenForWrite(const std::filesystem::path& path) = 0;

    /// Writes all of `bytes` to `file`, retrying short writes; fails (possibly after writing a part) on ENOSPC, EIO...
    [[nodiscard]] virtual Status Write(const FileHandle& file, std::string_view bytes) = 0;

    /// Flushes the file's data and size to the disk (fsync); a failure means the data may be lost on power-off.
    [[nodiscard]] virtual Status Sync(const FileHandle& file) = 0;

    /// Closes the file. The handle is released even when this fails (a failed close may mean lost data).
    [[nodiscard]] virtual Status Close(const FileHandle& file) = 0;

    /// Renames `from` to `to` atomically, replacing `to` when it exists. Both must be in the same file system.
    [[nodiscard]] virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

    /// Flushes the folder's entries (names created, renamed or removed) to the disk.
    [[nodiscard]] virtual Status SyncFolder(const std::filesystem::path& folder) = 0;

    /// Gives `existing` a second name `newName` (a hard link); fails when `newName` exists or the file system has
    /// no hard links.
    [[nodiscard]] virtual Status Link(const std::filesystem::path& existing, const std::filesystem::path& newName) = 0;

    /// Renames `from` to `to` but never replaces a file: fails when `to` exists. Used to keep damaged files.
    [[nodiscard]] virtual Status MoveAside(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

    /// Reads the whole file. Fails with NotFound when it does not exist and with InvalidInput when it holds more
    /// than kMaxReadFileBytes.
    [[nodiscard]] virtual Result<std::string> ReadFile(const std::filesystem::path& path) = 0;

    /// Removes a file. Fails with NotFound when it does not exist.
    [[nodiscard]] virtual Status Remove(const std::filesystem::path& path) = 0;

    /// Creates the folder and its missing parents; succeeds when it exists already.
    [[nodiscard]] virtual Status CreateFolders(const std::filesystem::path& folder) = 0;
};

/// The file system of the machine, through POSIX calls (open, write, fsync, close, rename, renameat2, link).
class PosixFileSystem final : public FileSystem
{
  public:
    [[nodiscard]] Result<FileHandle> OpenForWrite(const std::filesystem::path& path) override;
    [[nodiscard]] Status Write(const FileHandle& file, std::string_view bytes) override;
    [[nodiscard]] Status Sync(const FileHandle& file) override;
    [[nodiscard]] Status Close(const FileHandle& file) override;
    [[nodiscard]] Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    [[nodiscard]] Status SyncFolder(const std::filesystem::path& folder) override;
    [[nodiscard]] Status Link(const std::filesystem::path& existing, const std::filesystem::path& newName) override;
    [[nodiscard]] Status MoveAside(const std::filesystem::path& from, const std::filesystem::path& to) override;
    [[nodiscard]] Result<std::string> ReadFile(const std::filesystem::path& path) override;
    [[nodiscard]] Status Remove(const std::filesystem::path& path) override;
    [[nodiscard]] Status CreateFolders(const std::filesystem::path& folder) override;
};

/// Builds the Error for a failed system call: "<operation> <path>: <strerror(errorNumber)>", with ENOSPC and
/// EDQUOT mapped to NoSpace, ENOENT to NotFound and EEXIST to AlreadyExists.
[[nodiscard]] Error ErrorFromErrno(int errorNumber, std::string_view operation, const std::filesystem::path& path);

} // namespace sf::core
