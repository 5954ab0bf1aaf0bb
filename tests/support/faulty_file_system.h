#pragma once
// FaultyFileSystem: a FileSystem that forwards to a real one and makes the Nth open, write, fsync, close, rename,
// link, removal or move aside fail with a chosen errno, the way a full or failing disk would. A failing write first
// writes half of its bytes, as a disk filling up does. An observer may look at the disk after every call that
// changes it.

#include "engine/core/file_system.h"

#include <array>
#include <functional>
#include <vector>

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
    Remove,
    Open,
    Close,
};

/// Every operation a fault can hit, for tests that try each in turn.
inline constexpr std::array<FileOp, 8> kAllFileOps = {FileOp::Write,     FileOp::Sync,   FileOp::Rename, FileOp::Link,
                                                      FileOp::MoveAside, FileOp::Remove, FileOp::Open,   FileOp::Close};

/// Which call fails and how.
struct FileFault
{
    FileOp op = FileOp::Write;
    int nth = 1;             ///< 1-based count of calls of `op` since Inject().
    int errorNumber = 0;     ///< ENOSPC, EIO...
    bool persistent = false; ///< Fail every call from the nth on, not only the nth.
};

/// Forwards to `real`, failing as told.
class FaultyFileSystem final : public core::FileSystem
{
  public:
    explicit FaultyFileSystem(core::FileSystem& real) : m_real(real) {}

    /// Arms `fault` alone and restarts the call counts.
    void Inject(FileFault fault);
    /// Arms `fault` beside those armed already (a file that refuses both links and renames).
    void AddFault(FileFault fault) { m_faults.push_back(fault); }
    /// Disarms every fault.
    void Clear() { m_faults.clear(); }
    /// How many times the armed fault has made a call fail.
    int FailuresInjected() const { return m_failures; }
    /// Calls of `op` since the last Inject() (or ResetCounts()).
    int Calls(FileOp op) const { return m_calls[static_cast<size_t>(op)]; }
    /// Restarts the call counts without arming anything.
    void ResetCounts() { m_calls = {}; }
    /// Called after every call that may change the disk (failed or not); empty to stop.
    void SetObserver(std::function<void()> observer) { m_observer = std::move(observer); }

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
    /// Passes `result` through after telling the observer.
    template <typename R> R Observed(R result)
    {
        if (m_observer)
        {
            m_observer();
        }
        return result;
    }

    core::FileSystem& m_real;
    std::vector<FileFault> m_faults;
    int m_errorNumber = 0; ///< The errno of the fault that fired last.
    int m_failures = 0;
    std::array<int, kAllFileOps.size()> m_calls{};
    std::function<void()> m_observer;
};

} // namespace sf::test
