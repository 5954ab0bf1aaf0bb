/*
 * Runs PosixFileSystem against the real disk and checks that failures come back as results with a
 * code and a message, and that a refused operation leaves existing files as they were. The
 * full-disk test needs a special device; the others each work in their own temporary folder.
 */
#include "engine/core/file_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace sf::core
{
namespace
{

// Sets up files without the class under test. The temporary stream closes at the end of the
// statement, so the text is on disk before the next line runs.
void WriteText(const std::filesystem::path& path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PosixFileSystem, FullDiskIsNoSpaceNamingOperationPathAndReason)
{
    PosixFileSystem fs;
    Result<FileHandle> file = fs.OpenForWrite("/dev/full");
    if (!file)
    {
        GTEST_SKIP() << "no /dev/full here: " << file.GetError().message;
    }
    const std::string bytes(8192, 'x');
    // The result is kept and checked only after the close, so a failed assertion does not leave
    // the handle open.
    Status written = fs.Write(file.Value(), bytes);
    (void)fs.Close(file.Value());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.GetError().code, ErrorCode::NoSpace);
    EXPECT_NE(written.GetError().message.find("write /dev/full"), std::string::npos) << written.GetError().message;
    // The expected reason comes from strerror because its wording differs between systems.
    EXPECT_NE(written.GetError().message.find(std::strerror(ENOSPC)), std::string::npos) << written.GetError().message;
}

TEST(PosixFileSystem, MissingFileIsNotFound)
{
    test::TempFolder folder;
    PosixFileSystem fs;
    Result<std::string> read = fs.ReadFile(folder.Path() / "absent.toml");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.GetError().code, ErrorCode::NotFound);
    Status removed = fs.Remove(folder.Path() / "absent.toml");
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.GetError().code, ErrorCode::NotFound);
}

TEST(PosixFileSystem, MoveAsideNeverReplacesAFile)
{
    test::TempFolder folder;
    PosixFileSystem fs;
    const std::filesystem::path damaged = folder.Path() / "a";
    const std::filesystem::path kept = folder.Path() / "b";
    WriteText(damaged, "damaged");
    WriteText(kept, "kept earlier");

    // A refusal must leave both sides alone: the target keeps its text and the source stays where
    // it was.
    EXPECT_FALSE(fs.MoveAside(damaged, kept));
    EXPECT_EQ(fs.ReadFile(kept).Value(), "kept earlier");
    EXPECT_EQ(fs.ReadFile(damaged).Value(), "damaged");

    ASSERT_TRUE(fs.MoveAside(damaged, folder.Path() / "c"));
    EXPECT_EQ(fs.ReadFile(folder.Path() / "c").Value(), "damaged");
    EXPECT_FALSE(std::filesystem::exists(damaged));
}

TEST(PosixFileSystem, CreateFoldersFailsUnderAFile)
{
    test::TempFolder folder;
    PosixFileSystem fs;
    WriteText(folder.Path() / "file", "x");
    EXPECT_TRUE(fs.CreateFolders(folder.Path() / "a" / "b"));
    // Creating folders that already exist is a success, but a file holding the name is not, as the
    // last check shows.
    EXPECT_TRUE(fs.CreateFolders(folder.Path() / "a" / "b"));
    EXPECT_FALSE(fs.CreateFolders(folder.Path() / "file" / "sub"));
    EXPECT_FALSE(fs.CreateFolders(folder.Path() / "file"));
}

} // namespace
} // namespace sf::core
