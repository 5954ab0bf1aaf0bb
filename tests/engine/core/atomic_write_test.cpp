/*
 * Writes a file through a file system that can fail a chosen operation, and reads the results back
 * through the real one, so an injected fault cannot disturb the checks. A write passes through a
 * temp file, and the old file becomes the backup. If it fails, the old text must still be in
 * place.
 */
#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"
#include "support/faulty_file_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace sf::core
{
namespace
{

class AtomicWrite : public testing::Test
{
  protected:
    std::string Read(const std::filesystem::path& path) { return m_posix.ReadFile(path).Value(); }

    test::TempFolder m_folder;
    PosixFileSystem m_posix;
    test::FaultyFileSystem m_fs{m_posix};
    std::filesystem::path m_file = m_folder.Path() / "store.toml";
};

TEST_F(AtomicWrite, ReplacesTheFileAndKeepsThePreviousAsBackup)
{
    ASSERT_TRUE(WriteFileAtomically(m_fs, m_file, "one"));
    EXPECT_EQ(Read(m_file), "one");
    EXPECT_FALSE(std::filesystem::exists(BackupPathFor(m_file)));

    // Only one older version is kept: after "one", "two" and "three" the backup holds "two".
    ASSERT_TRUE(WriteFileAtomically(m_fs, m_file, "two"));
    ASSERT_TRUE(WriteFileAtomically(m_fs, m_file, "three"));
    EXPECT_EQ(Read(m_file), "three");
    EXPECT_EQ(Read(BackupPathFor(m_file)), "two");
    EXPECT_FALSE(std::filesystem::exists(TempPathFor(m_file)));
}

TEST_F(AtomicWrite, FailedWriteKeepsOldFileAndRemovesTemp)
{
    ASSERT_TRUE(WriteFileAtomically(m_fs, m_file, "old"));
    // The failing write is the one to the temp file, which is why the error must name that path.
    m_fs.Inject({.op = test::FileOp::Write, .nth = 1, .errorNumber = ENOSPC});
    Status written = WriteFileAtomically(m_fs, m_file, std::string(1000, 'n'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.GetError().code, ErrorCode::NoSpace);
    EXPECT_NE(written.GetError().message.find(TempPathFor(m_file).string()), std::string::npos);
    EXPECT_EQ(Read(m_file), "old");
    EXPECT_FALSE(std::filesystem::exists(TempPathFor(m_file)));
}

TEST_F(AtomicWrite, WithoutHardLinksTheOldFileStillBecomesTheBackup)
{
    ASSERT_TRUE(WriteFileAtomically(m_fs, m_file, "old"));
    // Persistent, so trying the link again cannot help and the backup has to be made another way.
    m_fs.Inject({.op = test::FileOp::Link, .nth = 1, .errorNumber = EPERM, .persistent = true});
    ASSERT_TRUE(WriteFileAtomically(m_fs, m_file, "new"));
    EXPECT_GT(m_fs.FailuresInjected(), 0);
    EXPECT_EQ(Read(m_file), "new");
    EXPECT_EQ(Read(BackupPathFor(m_file)), "old");
}

} // namespace
} // namespace sf::core
