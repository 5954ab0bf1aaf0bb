#include "support/faulty_file_system.h"

namespace sf::test
{

void FaultyFileSystem::Inject(FileFault fault)
{
    m_fault = fault;
    m_armed = true;
    m_failures = 0;
    m_calls = {};
}

bool FaultyFileSystem::ShouldFail(FileOp op)
{
    const int call = ++m_calls[static_cast<size_t>(op)];
    const bool fails = m_armed && op == m_fault.op && (call == m_fault.nth || (m_fault.persistent && call > m_fault.nth));
    if (fails)
    {
        ++m_failures;
    }
    return fails;
}

Result<core::FileHandle> FaultyFileSystem::OpenForWrite(const std::filesystem::path& path)
{
    return m_real.OpenForWrite(path);
}

Status FaultyFileSystem::Write(const core::FileHandle& file, std::string_view bytes)
{
    if (ShouldFail(FileOp::Write))
    {
        // A disk that fills up takes part of the data before refusing the rest.
        (void)m_real.Write(file, bytes.substr(0, bytes.size() / 2));
        return core::ErrorFromErrno(m_fault.errorNumber, "write", file.path);
    }
    return m_real.Write(file, bytes);
}

Status FaultyFileSystem::Sync(const core::FileHandle& file)
{
    if (ShouldFail(FileOp::Sync))
    {
        return core::ErrorFromErrno(m_fault.errorNumber, "fsync", file.path);
    }
    return m_real.Sync(file);
}

Status FaultyFileSystem::Close(const core::FileHandle& file)
{
    return m_real.Close(file);
}

Status FaultyFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (ShouldFail(FileOp::Rename))
    {
        return core::ErrorFromErrno(m_fault.errorNumber, "rename", from);
    }
    return m_real.Rename(from, to);
}

Status FaultyFileSystem::SyncFolder(const std::filesystem::path& folder)
{
    if (ShouldFail(FileOp::Sync))
    {
        return core::ErrorFromErrno(m_fault.errorNumber, "fsync folder", folder);
    }
    return m_real.SyncFolder(folder);
}

Status FaultyFileSystem::Link(const std::filesystem::path& existing, const std::filesystem::path& newName)
{
    if (ShouldFail(FileOp::Link))
    {
        return core::ErrorFromErrno(m_fault.errorNumber, "link", existing);
    }
    return m_real.Link(existing, newName);
}

Status FaultyFileSystem::MoveAside(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (ShouldFail(FileOp::MoveAside))
    {
        return core::ErrorFromErrno(m_fault.errorNumber, "move aside", from);
    }
    return m_real.MoveAside(from, to);
}

Result<std::string> FaultyFileSystem::ReadFile(const std::filesystem::path& path)
{
    return m_real.ReadFile(path);
}

Status FaultyFileSystem::Remove(const std::filesystem::path& path)
{
    return m_real.Remove(path);
}

Status FaultyFileSystem::CreateFolders(const std::filesystem::path& folder)
{
    return m_real.CreateFolders(folder);
}

}  // namespace sf::test
