// Files that a hostile or clumsy hand leaves where the game keeps its progress and settings: nested tens of
// thousands of levels deep, far too large, of the wrong types, behind a symbolic link, or in a folder that refuses
// every change. Each is loaded or refused with one short line, and the player's file is never lost.

#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"
#include "engine/core/preference_store.h"
#include "engine/core/settings.h"
#include "support/faulty_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

namespace sf::core
{
namespace
{

// Reserves the full length first, so the tens of thousands of appends in the deep cases never
// reallocate. Repeat("a.", 3) gives "a.a.a.", and zero times gives an empty string.
std::string Repeat(std::string_view piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
    {
        out += piece;
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so no file passes from one test to another.
// Within a test the folder is shared, and a loop over cases has to call Empty() itself.
class StoreHostileFiles : public testing::Test
{
  protected:
    // Binary mode keeps every byte as given, which the later comparisons of size and content need.
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a store opens it.
    void WriteRaw(const std::filesystem::path& path, std::string_view text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    /// Files beside `file` whose names start with "<name>.corrupt-".
    std::vector<std::filesystem::path> CopiesAside(const std::filesystem::path& file) const
    {
        // Looks only in the file's own folder. rfind with start position 0 can match nowhere but
        // at the front, so it serves as a "starts with" test.
        std::vector<std::filesystem::path> found;
        const std::string prefix = file.filename().string() + ".corrupt-";
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        {
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
            {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Deletes what lies in the folder but not the folder itself, so m_folder's path stays usable
    // for the next case.
    void Empty()
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        {
            std::filesystem::remove_all(entry.path());
        }
    }

    test::TempFolder m_folder;
    PosixFileSystem m_posix;
};

TEST_F(StoreHostileFiles, DeepHugeOrUnquotedUnicodeFilesAreRefusedInOneLineAndKeptAside)
{
    constexpr size_t kDeep = 50'000;
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason; // in the message
    };
    // Each row is wrong in one way. "header and key" has 21 names in the header and 21 in the key,
    // so the value lies 42 levels down and the two parts must be counted together. "too large" is
    // valid TOML whose comment fills it up to 23 bytes over kMaxReadFileBytes, so nothing but its
    // size can be the ground for refusal.
    const Case cases[] = {
        {"table header", "[" + Repeat("a.", kDeep) + "a]\nx = 1\n", "nested more than"},
        {"dotted key", Repeat("a.", kDeep) + "a = 1\n", "nested more than"},
        {"inline tables", "a = " + Repeat("{a = ", kDeep) + "1" + Repeat("}", kDeep) + "\n", "nested more than"},
        {"arrays", "a = " + Repeat("[", kDeep) + Repeat("]", kDeep) + "\n", "nested more than"},
        {"header and key", "[" + Repeat("a.", 20) + "a]\n" + Repeat("b.", 20) + "b = 1\n", "nested more than"},
        {"key outside ASCII unquoted", "format = 1\ncount = 0\nlautst\xc3\xa4rke = 1\n", "outside ASCII"},
        {"quote glued to a value", "format = 1\ncount = 0\nv =5\"tru\xc3\xa9\"\n", "outside ASCII"},
        {"no-break space between tokens", "format = 1\xc2\xa0\ncount = 0\n", "outside ASCII"},
        {"too large", "format = 1\ncount = 0\n#" + std::string(kMaxReadFileBytes, 'x') + "\n", "larger than"},
    };
    // Runs every row against both stores, since each must refuse the same text under its own log
    // code and report its own file name.
    for (const bool settingsFile : {false, true})
    {
        for (const Case& row : cases)
        {
            SCOPED_TRACE(std::string(row.name) + (settingsFile ? " in settings" : " in progress"));
            // Without this, the copy set aside for the previous row would still be there and the
            // count of exactly one copy would fail.
            Empty();
            const std::filesystem::path file = m_folder.Path() / (settingsFile ? "settings.toml" : "progress.toml");
            WriteRaw(file, row.text);
            test::LogCapture log;
            if (settingsFile)
            {
                Settings settings(m_posix, file);
                settings.Load();
                EXPECT_EQ(log.Count(kLogSettingsCorrupt), 1);
            }
            else
            {
                PreferenceStore store(m_posix, file);
                EXPECT_EQ(store.Load(), PreferenceSource::Defaults);
                EXPECT_EQ(log.Count(kLogPrefsCorrupt), 1);
            }
            // Guards front() below, which is undefined on an empty list. As with every ASSERT
            // here, a failure ends the whole test and skips the remaining rows.
            ASSERT_FALSE(log.Lines().empty());
            const std::string& message = log.Lines().front().message;
            EXPECT_NE(message.find(row.reason), std::string::npos) << message;
            EXPECT_NE(message.find(file.string() + ":"), std::string::npos) << message;
            // The deep rows hold a single line of 100,000 characters or more, so this bound shows
            // that the message does not quote the offending line in full.
            EXPECT_LT(message.size(), 600U);
            const std::vector<std::filesystem::path> copies = CopiesAside(file);
            ASSERT_EQ(copies.size(), 1U);
            // Compares the size only: it proves that the whole file was kept, even the one too
            // large to load, and not that each byte is the same.
            EXPECT_EQ(std::filesystem::file_size(copies[0]), row.text.size());
        }
    }
}

TEST_F(StoreHostileFiles, NestingWithinTheLimitStillLoads)
{
    const std::filesystem::path file = m_folder.Path() / "settings.toml";
    // A dotted key and strings full of brackets and dots count for nothing but their own levels.
    WriteRaw(file, "[input.bindings]\nfire.\"a.b.c\" = \"[[[{{{...}}}]]]\"\nwhen = 1979-05-27T07:32:00.999Z\n"
                   "list = [[1.5, 2.5], [3.5]]\n# [[[[[[[[[[ a comment\n");
    test::LogCapture log;
    Settings settings(m_posix, file);
    // The name joins four levels: input, bindings, fire and the quoted "a.b.c". The dots inside
    // the quotes add no level but do appear in the joined name.
    settings.DeclareString("input.bindings.fire.a.b.c", "");
    settings.Load();
    EXPECT_EQ(log.Count(kLogSettingsCorrupt), 0);
    EXPECT_EQ(settings.GetString("input.bindings.fire.a.b.c"), "[[[{{{...}}}]]]");
}

TEST_F(StoreHostileFiles, MistypedProgressIsReportedWhereItStandsAndKeptAsideBeforeItIsReplaced)
{
    const std::filesystem::path file = m_folder.Path() / "progress.toml";
    const std::string text = "count = 2\nformat = 1\n\n[values]\nLevelOpen = 3.0\nTank1 = \"5\"\n";
    WriteRaw(file, text);
    test::LogCapture log;
    PreferenceStore store(m_posix, file);
    // A value of the wrong type does not make the file corrupt: the load succeeds, and the
    // mismatch shows only when a key is read as an integer.
    ASSERT_EQ(store.Load(), PreferenceSource::File);

    // The screens read the keys as whole numbers, repair them and write them back.
    EXPECT_EQ(store.GetInt("LevelOpen"), 0);
    EXPECT_EQ(store.GetInt("Tank1"), 0);
    // Read twice on purpose: three reads of two keys must give two log lines.
    EXPECT_EQ(store.GetInt("Tank1"), 0);
    ASSERT_EQ(log.Count(kLogPrefsWrongType), 2) << "once per key";
    // The position is the row and column of the value, counted from 1. "LevelOpen = " fills twelve
    // columns of the fifth row, so 3.0 begins in column 13; "Tank1 = " fills eight, so the string
    // begins in column 9.
    EXPECT_NE(log.Lines()[0].message.find("progress.toml:5:13"), std::string::npos) << log.Lines()[0].message;
    EXPECT_NE(log.Lines()[1].message.find("progress.toml:6:9"), std::string::npos) << log.Lines()[1].message;
    store.SetInt("LevelOpen", 1);
    store.SetInt("Tank1", 1);
    ASSERT_TRUE(store.Save());

    // The copy must equal the original text with 3.0 and "5" still in it, which holds only if it
    // was taken before the save replaced the file.
    const std::vector<std::filesystem::path> copies = CopiesAside(file);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(m_posix.ReadFile(copies[0]).Value(), text);
    // Only the first save after the report keeps a copy.
    store.SetInt("Tank1", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(CopiesAside(file).size(), 1U);
}

TEST_F(StoreHostileFiles, AStoreBehindALinkUpdatesItsTarget)
{
    const std::filesystem::path elsewhere = m_folder.Path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::filesystem::path target = elsewhere / "progress-real.toml";
    const std::filesystem::path link = m_folder.Path() / "progress.toml";
    // The target does not exist yet, so the first round loads through a dangling link and its save
    // has to create the target.
    std::filesystem::create_symlink(target, link);
    // Each round opens a new store, so the number can reach the next round only through the disk:
    // round 1 reads 0 for the absent key, round 2 reads 1, round 3 reads 2.
    for (int round = 1; round <= 3; ++round)
    {
        PreferenceStore store(m_posix, link);
        (void)store.Load();
        EXPECT_EQ(store.GetInt("round"), round - 1);
        store.SetInt("round", round);
        ASSERT_TRUE(store.Save());
        // A save that renamed its new file onto the link's own path would turn the link into a
        // plain file and leave the target stale.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
    EXPECT_TRUE(std::filesystem::exists(BackupPathFor(target)));

    // A link that leads round in a loop is refused in one line, and nothing is saved over it.
    const std::filesystem::path loop = m_folder.Path() / "loop.toml";
    std::filesystem::create_symlink(loop, loop);
    test::LogCapture log;
    PreferenceStore looped(m_posix, loop);
    EXPECT_EQ(looped.Load(), PreferenceSource::Defaults);
    EXPECT_FALSE(looped.IsSavingEnabled());
    EXPECT_EQ(log.Lines().size(), 1U);
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

TEST_F(StoreHostileFiles, AFolderThatRefusesChangesIsAskedForOneNameOnly)
{
    const std::filesystem::path file = m_folder.Path() / "progress.toml";
    WriteRaw(file, "not = [toml");
    test::FaultyFileSystem fs(m_posix);
    // The fault begins with the first move and persists, so a store that went on to try other
    // names would fail each time and push the call count above 1.
    fs.Inject({.op = test::FileOp::MoveAside, .nth = 1, .errorNumber = EROFS, .persistent = true});
    test::LogCapture log;
    PreferenceStore store(fs, file);
    EXPECT_EQ(store.Load(), PreferenceSource::Defaults);
    EXPECT_EQ(fs.Calls(test::FileOp::MoveAside), 1);
    // The unparsed file could not be moved away and is still the only copy, so saving must stay
    // off or the next save would overwrite it.
    EXPECT_FALSE(store.IsSavingEnabled());
    EXPECT_EQ(m_posix.ReadFile(file).Value(), "not = [toml");
}

TEST_F(StoreHostileFiles, AnUnreadableStoreIsCalledUnreadableNotDamaged)
{
    const std::filesystem::path file = m_folder.Path() / "progress.toml";
    {
        // Saves straight to the backup's path, which gives a good backup without a main file ever
        // having been written. The directory created below can then take the main file's name.
        PreferenceStore good(m_posix, BackupPathFor(file));
        (void)good.Load();
        good.SetInt("round", 4);
        ASSERT_TRUE(good.Save());
    }
    std::filesystem::create_directory(file); // read() fails on it, as on a file the disk cannot give back
    test::LogCapture log;
    PreferenceStore store(m_posix, file);
    EXPECT_EQ(store.Load(), PreferenceSource::Backup);
    EXPECT_EQ(store.GetInt("round"), 4);
    // Progress came back from the backup, yet saving stays off because the main file was never
    // read and may still hold newer data.
    EXPECT_FALSE(store.IsSavingEnabled());
    ASSERT_EQ(log.Count(kLogPrefsReadFailed), 1);
    ASSERT_EQ(log.Count(kLogPrefsRestoredBackup), 1);
    for (const test::CapturedLog& line : log.Lines())
    {
        EXPECT_EQ(line.message.find("damaged"), std::string::npos) << line.message;
    }
}

} // namespace
} // namespace sf::core
