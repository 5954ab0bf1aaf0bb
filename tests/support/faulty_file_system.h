#pragma once
// FaultyFileSystem: a FileSystem that forwards to a real one and makes the Nth write, fsync, rename or link fail
// (or moving a damaged file aside) fail with a chosen errno, the way a full or failing disk would. A failing write first writes half of its bytes, as a
// disk filling up does.

#include "engine/core/file_system.h"

#include <array>

namespace sf::test
{

/// The operations a fault can hit. Sync covers both file and folder fsyncs.
enum class FileOp
{
    Write,
    Sync,
    Rename,
    Link,
    MoveAside,
};

/// Which call fails and how.
struct FileFault
{
    FileOp op = FileOp::Write;
    int nth = 1;                ///< 1-based count of calls of `op` since Inject().
    int errorNumber = 0;        ///< ENOSPC, EIO...
    bool persistent = false;    ///< Fail every call from the nth on, not only the nth.
};

/// Forwards to `real`, failing as told.
class FaultyFileSystem final : public core::FileSystem
{
public:
    explicit FaultyFileSystem(core::FileSystem& real) : m_real(real) {}

    /// Arms `fault` and restarts the call counts.
    void Inject(FileFault fault);
    /// Disarms any fault.
    void Clear() { m_armed = false; }
    /// How many times the armed fault has made a call fail.
    int FailuresInjected() const { return m_failures; }
    /// Calls of `op` since the last Inject().
    int Calls(FileOp op) const { return m_calls[static_cast<size_t>(op)]; }

    [[nodiscard]] Result<core::FileHandle> OpenForWrite(const std::filesystem::path& path) override;
    [[nodiscard]] Status Write(const core::FileHandle& file, std::string_view bytes) override;
    [[nodiscard]] Status Sync(const core::FileHandle& file) override;
    [[nodiscard]] Status Close(const core::FileHandle& file) override;
    [[nodiscard]] Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    [[nodiscard]] Status SyncFolder(const std::filesystem::path& folder) override;
    [[nodiscard]] Status Link(const std::filesystem::path& existing, const std::filesystem::path& newName) override;
    [[nodiscard]] Status MoveAside(const std::filesystem::path& from, const std::filesystem::path& to) override;
    [[nodiscard]] Result<std::string> ReadFile(const std::filesystem::path& path) override;
    [[nodiscard]] Status Remove(const std::filesystem::path& path) override;
    [[nodiscard]] Status CreateFolders(const std::filesystem::path& folder) override;

private:
    /// Counts a call of `op`; true when it must fail.
    bool ShouldFail(FileOp op);

    core::FileSystem& m_real;
    FileFault m_fault;
    bool m_armed = false;
    int m_failures = 0;
    std::array<int, 5> m_calls{};
};

}  // namespace sf::test
