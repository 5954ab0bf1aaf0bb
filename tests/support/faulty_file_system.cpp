/*
 * Makes chosen file operations fail on cue. A faultable call first asks ShouldFail, which counts
 * it and looks for a matching fault; on a match the method builds its error from the errno left in
 * m_errorNumber, otherwise it forwards to the real file system. Either way the result is ready
 * before Observed tells the observer, which therefore sees the disk as the call left it. ReadFile
 * and CreateFolders go straight through, neither counted, failed nor observed.
 */
#include "support/faulty_file_system.h"

namespace sf::test
{

void FaultyFileSystem::Inject(FileFault fault)
{
    // Replaces earlier faults and restarts both counters, so `nth` counts from here; AddFault
    // leaves the counters running.
    m_faults = {fault};
    m_failures = 0;
    m_calls = {};
}

bool FaultyFileSystem::ShouldFail(FileOp op)
{
    // Counted before the search, so the first call is number 1 and calls count even with no fault
    // armed.
    const int call = ++m_calls[static_cast<size_t>(op)];
    for (const FileFault& fault : m_faults)
    {
        // With nth = 3, calls 1 and 2 pass and call 3 fails; call 4 fails only if the fault is
        // persistent.
        if (op == fault.op && (call == fault.nth || (fault.persistent && call > fault.nth)))
        {
            // The first match wins: when two faults are due on one call, the one armed earlier
            // gives the errno and one failure is counted.
            m_errorNumber = fault.errorNumber;
            ++m_failures;
            return true;
        }
    }
    return false;
}

Result<core::FileHandle> FaultyFileSystem::OpenForWrite(const std::filesystem::path& path)
{
    if (ShouldFail(FileOp::Open))
    {
        return Observed(Result<core::FileHandle>(core::ErrorFromErrno(m_errorNumber, "open for writing", path)));
    }
    return Observed(m_real.OpenForWrite(path));
}

Status FaultyFileSystem::Write(const core::FileHandle& file, std::string_view bytes)
{
    // The half is rounded down: of 5 bytes 2 are passed on, of 1 byte none.
    if (ShouldFail(FileOp::Write))
    {
        // A disk that fills up takes part of the data before refusing the rest.
        (void)m_real.Write(file, bytes.substr(0, bytes.size() / 2));
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "write", file.path)));
    }
    return Observed(m_real.Write(file, bytes));
}

Status FaultyFileSystem::Sync(const core::FileHandle& file)
{
    if (ShouldFail(FileOp::Sync))
    {
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "fsync", file.path)));
    }
    return Observed(m_real.Sync(file));
}

Status FaultyFileSystem::Close(const core::FileHandle& file)
{
    if (ShouldFail(FileOp::Close))
    {
        // The descriptor goes even when close() fails; only the result says the data may be lost.
        (void)m_real.Close(file);
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "close", file.path)));
    }
    return Observed(m_real.Close(file));
}

Status FaultyFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (ShouldFail(FileOp::Rename))
    {
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "rename", from)));
    }
    return Observed(m_real.Rename(from, to));
}

Status FaultyFileSystem::SyncFolder(const std::filesystem::path& folder)
{
    // Shares its count with Sync: after one file sync this is call 2, so a fault with nth = 2 hits
    // the folder.
    if (ShouldFail(FileOp::Sync))
    {
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "fsync folder", folder)));
    }
    return Observed(m_real.SyncFolder(folder));
}

Status FaultyFileSystem::Link(const std::filesystem::path& existing, const std::filesystem::path& newName)
{
    if (ShouldFail(FileOp::Link))
    {
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "link", existing)));
    }
    return Observed(m_real.Link(existing, newName));
}

Status FaultyFileSystem::MoveAside(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (ShouldFail(FileOp::MoveAside))
    {
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "move aside", from)));
    }
    return Observed(m_real.MoveAside(from, to));
}

Result<std::string> FaultyFileSystem::ReadFile(const std::filesystem::path& path)
{
    return m_real.ReadFile(path);
}

Status FaultyFileSystem::Remove(const std::filesystem::path& path)
{
    if (ShouldFail(FileOp::Remove))
    {
        return Observed(Status(core::ErrorFromErrno(m_errorNumber, "remove", path)));
    }
    return Observed(m_real.Remove(path));
}

Status FaultyFileSystem::CreateFolders(const std::filesystem::path& folder)
{
    return m_real.CreateFolders(folder);
}

} // namespace sf::test
