#include "engine/core/file_system.h"
#include "engine/core/preference_store.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace sf::core
{
namespace
{

// Forwards to the real file system and kills its own process with SIGKILL at the Nth call that changes the disk,
// so every step of a save (temp written half-way, before the fsync, between the .bak link and the rename...) is
// cut at least once. A cut write first writes half of its bytes, as a process killed in write() may leave.
class KillingFileSystem final : public FileSystem
{
  public:
    KillingFileSystem(FileSystem& real, int killAtCall) : m_real(real), m_killAtCall(killAtCall) {}

    Result<FileHandle> OpenForWrite(const std::filesystem::path& path) override
    {
        Step();
        return m_real.OpenForWrite(path);
    }
    Status Write(const FileHandle& file, std::string_view bytes) override
    {
        if (++m_calls == m_killAtCall)
        {
            (void)m_real.Write(file, bytes.substr(0, bytes.size() / 2));
            ::raise(SIGKILL);
        }
        return m_real.Write(file, bytes);
    }
    Status Sync(const FileHandle& file) override
    {
        Step();
        return m_real.Sync(file);
    }
    Status Close(const FileHandle& file) override
    {
        Step();
        return m_real.Close(file);
    }
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        Step();
        return m_real.Rename(from, to);
    }
    Status SyncFolder(const std::filesystem::path& folder) override
    {
        Step();
        return m_real.SyncFolder(folder);
    }
    Status Link(const std::filesystem::path& existing, const std::filesystem::path& newName) override
    {
        Step();
        return m_real.Link(existing, newName);
    }
    Status MoveAside(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        Step();
        return m_real.MoveAside(from, to);
    }
    Result<std::string> ReadFile(const std::filesystem::path& path) override { return m_real.ReadFile(path); }
    Status Remove(const std::filesystem::path& path) override
    {
        Step();
        return m_real.Remove(path);
    }
    Status CreateFolders(const std::filesystem::path& folder) override { return m_real.CreateFolders(folder); }

  private:
    void Step()
    {
        if (++m_calls == m_killAtCall)
        {
            ::raise(SIGKILL);
        }
    }

    FileSystem& m_real;
    int m_killAtCall;
    int m_calls = 0;
};

std::string TextFor(int round)
{
    // Long enough that the file takes more than one page, so a half-written temp really is cut in the middle.
    return "round " + std::to_string(round) + " " + std::string(6000, static_cast<char>('a' + round % 26));
}

// The child: loads the store, then saves rising rounds forever, telling the parent each round that is saved.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int killAtCall, int ackWrite)
{
    PosixFileSystem posix;
    KillingFileSystem fs(posix, killAtCall);
    PreferenceStore store(fs, file);
    (void)store.Load();
    for (int round = store.GetInt("round") + 1;; ++round)
    {
        store.SetInt("round", round);
        store.SetString("text", TextFor(round));
        store.SetFloat("half", static_cast<float>(round) * 0.5f);
        if (!store.Save())
        {
            _exit(3);
        }
        if (::write(ackWrite, &round, sizeof(round)) != static_cast<ssize_t>(sizeof(round)))
        {
            _exit(4);
        }
    }
}

struct Kill
{
    int killAtCall; // > 0: the child kills itself at that disk call
    int acksFirst;  // else the parent kills it after this many saved rounds
};

TEST(PreferenceStoreCrash, KilledSavesAlwaysLeaveTheOldOrTheNewState)
{
    test::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "progress.toml";
    // A save makes up to 9 disk calls: self-kills at calls 1..27 cut each step of the first three saves of a
    // run; then the parent kills at whatever point the child has reached after 1 to 4 saved rounds.
    std::vector<Kill> kills;
    for (int call = 1; call <= 27; ++call)
    {
        kills.push_back({call, 0});
    }
    for (int i = 0; i < 16; ++i)
    {
        kills.push_back({0, 1 + i % 4});
    }

    int lastAcked = 0;
    for (const Kill& kill : kills)
    {
        SCOPED_TRACE("kill at call " + std::to_string(kill.killAtCall) + ", after " + std::to_string(kill.acksFirst) +
                     " acks, last saved round " + std::to_string(lastAcked));
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(pipeEnds[0]);
            SaveForever(file, kill.killAtCall, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        int round = 0;
        int acks = 0;
        while (::read(pipeEnds[0], &round, sizeof(round)) == static_cast<ssize_t>(sizeof(round)))
        {
            lastAcked = round;
            if (kill.killAtCall == 0 && ++acks == kill.acksFirst)
            {
                ::kill(child, SIGKILL);
            }
        }
        ::close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        // The read loop ended when the child died, so lastAcked is its last completed save. The kill cut the
        // next save somewhere: the file holds that round or the one before, whole.
        test::LogCapture log;
        PosixFileSystem posix;
        PreferenceStore store(posix, file);
        const PreferenceSource source = store.Load();
        const int onDisk = store.GetInt("round");
        EXPECT_TRUE(onDisk == lastAcked || onDisk == lastAcked + 1) << "found round " << onDisk;
        if (onDisk > 0)
        {
            EXPECT_EQ(source, PreferenceSource::File);
            EXPECT_EQ(store.GetString("text"), TextFor(onDisk));
            EXPECT_EQ(store.GetFloat("half"), static_cast<float>(onDisk) * 0.5f);
        }
        EXPECT_EQ(log.Count(kLogPrefsCorrupt), 0);
        EXPECT_EQ(log.Count(kLogPrefsDefaults), 0);
        lastAcked = std::max(lastAcked, onDisk);
    }
    EXPECT_GT(lastAcked, 40);
}

} // namespace
} // namespace sf::core
