/*
 * Makes system calls on files and folders and returns failures as values; for a failed call
 * ErrorFromErrno picks the code and words the message. The object keeps no state between calls.
 * Replacing a file durably takes an order that the caller must keep: OpenForWrite, Write, Sync and
 * Close on a temporary file, then Rename, then SyncFolder on its folder. Descriptors are closed by
 * hand, and the one from OpenForWrite belongs to the caller until Close.
 */
#include "engine/core/file_system.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sf::core
{

Error ErrorFromErrno(int errorNumber, std::string_view operation, const std::filesystem::path& path)
{
    ErrorCode code = ErrorCode::IoError;
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
    {
        code = ErrorCode::NoSpace;
    }
    else if (errorNumber == ENOENT)
    {
        code = ErrorCode::NotFound;
    }
    else if (errorNumber == EEXIST)
    {
        code = ErrorCode::AlreadyExists;
    }
    return Error{code, fmt::format("{} {}: {}", operation, path.string(), std::strerror(errorNumber))};
}

Result<FileHandle> PosixFileSystem::OpenForWrite(const std::filesystem::path& path)
{
    // O_TRUNC empties an existing file at once, before anything is written. O_CLOEXEC keeps the
    // descriptor from leaking into programs started with exec.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        return ErrorFromErrno(errno, "open for writing", path);
    }
    return FileHandle{descriptor, path};
}

Status PosixFileSystem::Write(const FileHandle& file, std::string_view bytes)
{
    // write() may take fewer bytes than asked (signals, pipes, a disk filling up): loop until all are taken or a
    // real error comes back. A full disk shows either as ENOSPC or as a zero-byte write.
    while (!bytes.empty())
    {
        const ssize_t written = ::write(file.descriptor, bytes.data(), bytes.size());
        // Interrupted before any byte was taken, so the same bytes are offered again.
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written < 0)
        {
            return ErrorFromErrno(errno, "write", file.path);
        }
        // Without this case a write that takes nothing would loop forever, as `bytes` would never
        // shrink.
        if (written == 0)
        {
            return ErrorFromErrno(ENOSPC, "write", file.path);
        }
        // If 4 of 10 bytes were taken, the next round offers the remaining 6.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return Ok{};
}

Status PosixFileSystem::Sync(const FileHandle& file)
{
    if (::fsync(file.descriptor) != 0)
    {
        return ErrorFromErrno(errno, "fsync", file.path);
    }
    return Ok{};
}

Status PosixFileSystem::Close(const FileHandle& file)
{
    // On Linux the descriptor is released even when close() fails, so it is never retried (a retry could close
    // a descriptor that another part of the program has just been given).
    if (::close(file.descriptor) != 0)
    {
        return ErrorFromErrno(errno, "close", file.path);
    }
    return Ok{};
}

// Readers see the old file or the new one under `to`, but the new name may not outlast a power cut
// until SyncFolder has run on the folder.
Status PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
    {
        return ErrorFromErrno(errno, fmt::format("rename to {}", to.string()), from);
    }
    return Ok{};
}

Status PosixFileSystem::SyncFolder(const std::filesystem::path& folder)
{
    // The parent path of a bare file name such as "a.txt" is empty, which open() would reject; it
    // means the current folder.
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return ErrorFromErrno(errno, "open folder", name);
    }
    const int result = ::fsync(descriptor);
    // Copied before close(), which may overwrite errno.
    const int syncError = errno;
    ::close(descriptor);
    if (result != 0)
    {
        return ErrorFromErrno(syncError, "fsync folder", name);
    }
    return Ok{};
}

Status PosixFileSystem::Link(const std::filesystem::path& existing, const std::filesystem::path& newName)
{
    if (::link(existing.c_str(), newName.c_str()) != 0)
    {
        return ErrorFromErrno(errno, fmt::format("link as {}", newName.string()), existing);
    }
    return Ok{};
}

Status PosixFileSystem::MoveAside(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    {
        return Ok{};
    }
    // These two codes can mean that the kernel or file system lacks the no-replace flag, so the
    // link fallback is tried. Others, such as EEXIST for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS)
    {
        return ErrorFromErrno(errno, fmt::format("move aside to {}", to.string()), from);
    }
    // The file system cannot refuse to replace during a rename: a hard link fails on an existing name just
    // the same, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0)
    {
        return ErrorFromErrno(errno, fmt::format("move aside to {}", to.string()), from);
    }
    // If this fails, the file is intact but has both names, since the link was already made.
    if (::unlink(from.c_str()) != 0)
    {
        return ErrorFromErrno(errno, "remove after moving aside", from);
    }
    return Ok{};
}

Result<std::string> PosixFileSystem::ReadFile(const std::filesystem::path& path)
{
    // The returns below close this descriptor themselves, so a new early return must do so too.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return ErrorFromErrno(errno, "open for reading", path);
    }
    std::string contents;
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            const int readError = errno;
            ::close(descriptor);
            return ErrorFromErrno(readError, "read", path);
        }
        if (got == 0)
        {
            break;
        }
        contents.append(buffer, static_cast<size_t>(got));
        // Checked after appending, so memory use passes the limit by at most one buffer. The limit
        // is 1048576 bytes, or 64 full buffers: a file of exactly that size is accepted and one
        // byte more is refused.
        if (contents.size() > kMaxReadFileBytes)
        {
            ::close(descriptor);
            return Error{ErrorCode::InvalidInput,
                         fmt::format("read {}: the file is larger than {} bytes", path.string(), kMaxReadFileBytes)};
        }
    }
    ::close(descriptor);
    return contents;
}

// Removes just this name: contents that also have a second name made by Link stay on the disk.
Status PosixFileSystem::Remove(const std::filesystem::path& path)
{
    if (::unlink(path.c_str()) != 0)
    {
        return ErrorFromErrno(errno, "remove", path);
    }
    return Ok{};
}

Status PosixFileSystem::CreateFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        return ErrorFromErrno(error.value(), "create folder", folder);
    }
    // create_directories reports success for an existing non-folder only on some library versions: check.
    if (!std::filesystem::is_directory(folder, error))
    {
        // When the path is an existing plain file, is_directory returns false without an error
        // code, so ENOTDIR supplies the reason.
        return ErrorFromErrno(error ? error.value() : ENOTDIR, "create folder", folder);
    }
    return Ok{};
}

} // namespace sf::core
