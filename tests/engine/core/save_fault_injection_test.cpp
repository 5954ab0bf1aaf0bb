// Every step of a save fails in turn (each open, write, fsync, close, link, rename, removal), on a first save, a
// second and a later one. At every moment of the save the disk holds the old or the new value, and a backup once
// there was one; after the failure the next start loads the old or the new value, and a retry saves the new.

#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"
#include "engine/core/preference_store.h"
#include "support/faulty_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <string>

namespace sf::core
{
namespace
{

class SaveFaultInjection : public testing::Test
{
  protected:
    /// The store's text after `round` saves (round 0: no file at all).
    static std::string TextOf(int round)
    {
        PosixFileSystem unused;
        PreferenceStore store(unused, "unused");
        store.SetInt("round", round);
        return store.Serialize();
    }

    /// Empties the folder, then saves rounds 1 to `earlierSaves` as the game would have.
    void PrepareFolder(int earlierSaves)
    {
        std::filesystem::remove_all(m_folder.Path());
        std::filesystem::create_directories(m_folder.Path());
        PreferenceStore store(m_posix, m_file);
        (void)store.Load();
        for (int round = 1; round <= earlierSaves; ++round)
        {
            store.SetInt("round", round);
            ASSERT_TRUE(store.Save());
        }
    }

    std::optional<std::string> Read(const std::filesystem::path& path)
    {
        Result<std::string> text = m_posix.ReadFile(path);
        return text ? std::optional<std::string>(text.Value()) : std::nullopt;
    }

    /// What the disk must hold at any moment of the save of round `earlierSaves + 1`.
    void ExpectOldOrNewOnDisk(int earlierSaves, bool backupExisted)
    {
        const int newRound = earlierSaves + 1;
        const std::optional<std::string> file = Read(m_file);
        const std::optional<std::string> backup = Read(BackupPathFor(m_file));
        if (file)
        {
            EXPECT_TRUE(*file == TextOf(earlierSaves) || *file == TextOf(newRound)) << *file;
        }
        else
        {
            EXPECT_EQ(earlierSaves, 0) << "the store file went missing";
        }
        if (backupExisted)
        {
            ASSERT_TRUE(backup.has_value()) << "the backup went missing";
        }
        if (backup)
        {
            EXPECT_TRUE(*backup == TextOf(earlierSaves - 1) || *backup == TextOf(earlierSaves)) << *backup;
        }
    }

    test::TempFolder m_folder;
    PosixFileSystem m_posix;
    test::FaultyFileSystem m_fs{m_posix};
    std::filesystem::path m_file = m_folder.Path() / "progress.toml";
};

TEST_F(SaveFaultInjection, EveryFailingStepLeavesTheOldOrTheNewValueAndTheBackup)
{
    int steps = 0;
    for (int earlierSaves = 0; earlierSaves <= 2; ++earlierSaves)
    {
        for (const test::FileOp op : test::kAllFileOps)
        {
            // A clean save first, to count how often it makes this call.
            PrepareFolder(earlierSaves);
            int calls = 0;
            {
                PreferenceStore store(m_fs, m_file);
                (void)store.Load();
                m_fs.ResetCounts();
                store.SetInt("round", earlierSaves + 1);
                ASSERT_TRUE(store.Save());
                calls = m_fs.Calls(op);
            }
            for (int nth = 1; nth <= calls; ++nth)
            {
                SCOPED_TRACE(testing::Message() << earlierSaves << " earlier saves, call " << nth << " of op "
                                                << static_cast<int>(op) << " fails");
                PrepareFolder(earlierSaves);
                const bool backupExisted = std::filesystem::exists(BackupPathFor(m_file));
                test::LogCapture log;
                PreferenceStore store(m_fs, m_file);
                (void)store.Load();
                m_fs.Inject({.op = op, .nth = nth, .errorNumber = nth % 2 == 0 ? ENOSPC : EIO});
                m_fs.SetObserver([&] { ExpectOldOrNewOnDisk(earlierSaves, backupExisted); });
                store.SetInt("round", earlierSaves + 1);
                const bool saved = store.Save().IsOk();
                m_fs.SetObserver({});
                m_fs.Clear();
                ++steps;

                PreferenceStore nextStart(m_posix, m_file);
                (void)nextStart.Load();
                const int loaded = nextStart.GetInt("round"); // 0 when nothing was saved yet
                EXPECT_TRUE(loaded == earlierSaves || loaded == earlierSaves + 1) << loaded;
                if (saved)
                {
                    EXPECT_EQ(Read(m_file), TextOf(earlierSaves + 1));
                }
                EXPECT_EQ(log.Count(kLogPrefsCorrupt), 0);
                if (backupExisted)
                {
                    EXPECT_TRUE(std::filesystem::exists(BackupPathFor(m_file)));
                }
                ASSERT_TRUE(store.Save()) << "the retry after the fault";
                EXPECT_EQ(Read(m_file), TextOf(earlierSaves + 1));
            }
        }
    }
    std::cout << "[ fault injection ] " << steps << " failing steps tried\n";
    RecordProperty("failing_steps", steps);
    EXPECT_GT(steps, 20);
}

// A store file that cannot be replaced (chattr +i: no link, no rename over it) fails to save, and the backup
// made by the save before is still there.
TEST_F(SaveFaultInjection, AStoreThatCannotBeReplacedKeepsItsBackup)
{
    PrepareFolder(2);
    PreferenceStore store(m_fs, m_file);
    (void)store.Load();
    test::LogCapture log;
    m_fs.Inject({.op = test::FileOp::Link, .nth = 1, .errorNumber = EPERM, .persistent = true});
    // The .bak is replaced by its copy (rename 1); the rename over the store itself (rename 2) is refused.
    m_fs.AddFault({.op = test::FileOp::Rename, .nth = 2, .errorNumber = EPERM});
    m_fs.SetObserver([&] { EXPECT_TRUE(std::filesystem::exists(BackupPathFor(m_file))); });
    store.SetInt("round", 3);
    EXPECT_FALSE(store.Save());
    m_fs.SetObserver({});
    EXPECT_EQ(Read(m_file), TextOf(2));
    const std::optional<std::string> backup = Read(BackupPathFor(m_file));
    ASSERT_TRUE(backup.has_value());
    EXPECT_TRUE(*backup == TextOf(1) || *backup == TextOf(2));
    EXPECT_EQ(log.Count(kLogPrefsWriteFailed), 1);
}

} // namespace
} // namespace sf::core
