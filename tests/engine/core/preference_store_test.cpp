/*
 * Tests a key-value store of ints, floats and strings against real files in a temporary folder. A
 * typical test loads a store, changes values, saves, and then reads the file through a second
 * store, so that the disk is checked and not the first store's memory. Damaged files are written
 * raw, and failing disk calls come from a FaultyFileSystem wrapped around the real one. Log lines
 * are counted by id to show that a problem is reported as often as expected. Load has to come
 * before Save, or nothing is written.
 */
#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"
#include "engine/core/preference_store.h"
#include "support/assert_trap.h"
#include "support/faulty_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

namespace sf::core
{
namespace
{

using namespace std::string_view_literals;

// Gives each test its own folder, with the store's path inside it. Tests that inject faults build
// their store on a wrapper around m_posix, while Reload reads through m_posix itself, so a fault
// cannot disturb the check.
class PreferenceStoreTest : public testing::Test
{
  protected:
    /// A store reading the file afresh, as the next start of the game would.
    std::unique_ptr<PreferenceStore> Reload(PreferenceSource* outSource = nullptr)
    {
        auto store = std::make_unique<PreferenceStore>(m_posix, m_file);
        const PreferenceSource source = store->Load();
        if (outSource != nullptr)
        {
            *outSource = source;
        }
        return store;
    }

    void WriteRaw(const std::filesystem::path& path, std::string_view text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    /// Files beside the store whose names start with "progress.toml.corrupt-".
    std::vector<std::filesystem::path> CorruptCopies() const
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path(), error))
        {
            if (entry.path().filename().string().rfind("progress.toml.corrupt-", 0) == 0)
            {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    test::TempFolder m_folder;
    PosixFileSystem m_posix;
    // Built from m_folder, so it has to stay declared after it: members are initialised in order
    // of declaration.
    std::filesystem::path m_file = m_folder.Path() / "progress.toml";
};

using PreferenceStoreValues = PreferenceStoreTest;

TEST_F(PreferenceStoreValues, RoundTripKeepsEveryValueExactly)
{
    const std::vector<std::pair<std::string, int>> ints = {{"zero", 0},
                                                           {"Level3_Stars", 3},
                                                           {"negative", -17},
                                                           {"max", std::numeric_limits<int>::max()},
                                                           {"min", std::numeric_limits<int>::min()}};
    const std::vector<std::pair<std::string, float>> floats = {{"tenth", 0.1f},
                                                               {"best.time", 83.27f},
                                                               {"tiny", std::numeric_limits<float>::denorm_min()},
                                                               {"huge", std::numeric_limits<float>::max()},
                                                               {"minus zero", -0.0f},
                                                               {"infinite", std::numeric_limits<float>::infinity()}};
    // The control row passes a length of 9 because its text has a nul after three characters;
    // without the length the string would end there. Keys are tested as hard as values: empty,
    // dotted, quoted and with line breaks.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"quotes", "say \"hi\" and 'bye'"},
        {"lines", "first\nsecond\r\nthird\ttab\\backslash"},
        {"leading newline", "\nafter the newline"},
        {"unicode", "Grüße, 日本語, emoji \xF0\x9F\x9A\x80"},
        {"control", std::string("nul\0bell\x07", 9)},
        {"key with \"quotes\" and = sign", "value"},
        {"\xC3\xA9t\xC3\xA9", "summer"},
        {"triple", "\"\"\" ''' end"},
        {"player's", "a key with a quote"},
        {"two\nlines", "a key with a newline"},
        {"tab\tkey", "a key with a tab"},
        {"", "the empty key"},
        {"Grüße.日本", "a dotted unicode key"}};

    PreferenceStore store(m_posix, m_file);
    EXPECT_EQ(store.Load(), PreferenceSource::Defaults);
    for (const auto& [key, value] : ints)
    {
        store.SetInt(key, value);
    }
    for (const auto& [key, value] : floats)
    {
        store.SetFloat(key, value);
    }
    for (const auto& [key, value] : strings)
    {
        store.SetString(key, value);
    }
    // Kept out of the table because NaN is unequal to itself, so the EXPECT_EQ below would fail
    // even on a correct round trip.
    store.SetFloat("not a number", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.Save());

    PreferenceSource source = PreferenceSource::Defaults;
    std::unique_ptr<PreferenceStore> loaded = Reload(&source);
    EXPECT_EQ(source, PreferenceSource::File);
    for (const auto& [key, value] : ints)
    {
        // None of the stored numbers is 12345, so a key that was lost or changed type fails here
        // instead of passing through its default.
        EXPECT_EQ(loaded->GetInt(key, 12345), value) << key;
    }
    for (const auto& [key, value] : floats)
    {
        EXPECT_EQ(loaded->GetFloat(key, 12345.0f), value) << key;
        // -0.0f == 0.0f holds, so only the sign bit shows whether minus zero kept its sign.
        EXPECT_EQ(std::signbit(loaded->GetFloat(key)), std::signbit(value)) << key;
    }
    for (const auto& [key, value] : strings)
    {
        EXPECT_EQ(loaded->GetString(key, "default"), value) << key;
    }
    EXPECT_TRUE(std::isnan(loaded->GetFloat("not a number")));
    EXPECT_FALSE(loaded->IsDirty());
}

TEST_F(PreferenceStoreValues, GettersReturnTheDefaultForAbsentKeysAndOtherTypes)
{
    PreferenceStore store(m_posix, m_file);
    (void)store.Load();
    store.SetInt("count", 4);
    store.SetString("name", "Rook");
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetInt("absent", 9), 9);
    // An int is not converted to a float: the stored 4 is ignored and the caller's 2.5 comes back.
    EXPECT_EQ(store.GetFloat("count", 2.5f), 2.5f);
    EXPECT_EQ(store.GetInt("name", -1), -1);
    EXPECT_EQ(store.GetString("count", "x"), "x");
    EXPECT_TRUE(store.HasKey("count"));

    store.SetFloat("count", 1.5f); // a new type replaces the old value
    EXPECT_EQ(store.GetFloat("count"), 1.5f);
    EXPECT_EQ(store.GetInt("count", -1), -1);

    store.DeleteKey("count");
    EXPECT_FALSE(store.HasKey("count"));
    EXPECT_TRUE(store.HasKey("name"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("name"));
}

TEST_F(PreferenceStoreValues, OnlyRealChangesMakeTheStoreDirty)
{
    PreferenceStore store(m_posix, m_file);
    (void)store.Load();
    EXPECT_FALSE(store.IsDirty());
    store.DeleteKey("absent");
    store.DeleteAll();
    EXPECT_FALSE(store.IsDirty());

    store.SetInt("stars", 2);
    store.SetString("name", "Rook");
    store.SetFloat("time", 12.5f);
    EXPECT_TRUE(store.IsDirty());
    store.SaveIfChanged();
    EXPECT_FALSE(store.IsDirty());
    ASSERT_TRUE(std::filesystem::exists(m_file));

    // Writing what the store already holds changes nothing and saves nothing.
    std::filesystem::remove(m_file);
    store.SetInt("stars", 2);
    store.SetString("name", "Rook");
    store.SetFloat("time", 12.5f);
    EXPECT_FALSE(store.IsDirty());
    store.SaveIfChanged();
    EXPECT_FALSE(std::filesystem::exists(m_file));

    store.SetInt("stars", 3);
    EXPECT_TRUE(store.IsDirty());
    store.SaveIfChanged();
    EXPECT_EQ(Reload()->GetInt("stars"), 3);
}

struct CorruptCase
{
    const char* name;
    // A view made with the sv suffix keeps its full length, which the zero-filled row needs: as a
    // C string it would be empty.
    std::string_view text;
    // Columns count from 1. In "stars = true" the value follows eight characters, so it is at
    // column 9. The cut-short file is blamed on its count, which says 2 with one value present, at
    // 1:9.
    const char* position; // "line:column" the message must name
};

// Damaged or foreign files: a syntax error, a power cut's zeros, a cut-short file that still parses, wrong types,
// another format version.
const CorruptCase kCorruptCases[] = {
    {"unterminated string", "count = 1\nformat = 1\n\n[values]\nname = \"Ro\n"sv, "5:11"},
    {"zero filled", "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv, "1:1"},
    {"cut short at a line", "count = 2\nformat = 1\n\n[values]\nstars = 3\n"sv, "1:9"},
    {"boolean value", "count = 1\nformat = 1\n\n[values]\nstars = true\n"sv, "5:9"},
    {"array value", "count = 1\nformat = 1\n\n[values]\nstars = [1, 2]\n"sv, "5:9"},
    {"int out of range", "count = 1\nformat = 1\n\n[values]\nstars = 5000000000\n"sv, "5:9"},
    {"unknown format", "count = 0\nformat = 2\n"sv, "2:10"},
    {"format missing", "count = 0\n"sv, "1:1"},
    {"stray key", "count = 0\nformat = 1\nlevel = 3\n"sv, "3:9"},
};

using PreferenceStoreCorruptFile = PreferenceStoreTest;

TEST_F(PreferenceStoreCorruptFile, IsMovedAsideAndTheBackupOrDefaultsLoad)
{
    for (const CorruptCase& row : kCorruptCases)
    {
        for (const bool withBackup : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (withBackup ? " with backup" : " without backup"));
            std::error_code error;
            // Empties the folder between cases, since a backup or corrupt copy left from the last
            // one would change the result of the next.
            for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path(), error))
            {
                std::filesystem::remove(entry.path(), error);
            }
            if (withBackup)
            {
                // Pointing a second store at the backup path produces a valid backup without
                // writing its format by hand.
                PreferenceStore good(m_posix, BackupPathFor(m_file));
                (void)good.Load();
                good.SetInt("stars", 7);
                ASSERT_TRUE(good.Save());
            }
            const std::string damaged(row.text);
            WriteRaw(m_file, damaged);

            test::LogCapture log;
            // Starts at a value that neither branch expects, so the check proves that Load's
            // answer arrived.
            PreferenceSource source = PreferenceSource::File;
            std::unique_ptr<PreferenceStore> store = Reload(&source);

            EXPECT_EQ(source, withBackup ? PreferenceSource::Backup : PreferenceSource::Defaults);
            EXPECT_EQ(store->GetInt("stars", -1), withBackup ? 7 : -1);
            ASSERT_EQ(log.Count(kLogPrefsCorrupt), 1);
            for (const test::CapturedLog& line : log.Lines())
            {
                if (line.id == kLogPrefsCorrupt)
                {
                    EXPECT_NE(line.message.find("progress.toml:" + std::string(row.position) + ":"), std::string::npos)
                        << line.message;
                }
            }
            EXPECT_EQ(log.Count(withBackup ? kLogPrefsRestoredBackup : kLogPrefsDefaults), 1);

            // The damaged file is kept byte for byte under a new name, and saving never writes over it.
            const std::vector<std::filesystem::path> copies = CorruptCopies();
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(m_posix.ReadFile(copies[0]).Value(), damaged);
            // The rename left nothing at the original path, which is why saving may stay on: there
            // is no damaged file to overwrite.
            EXPECT_FALSE(std::filesystem::exists(m_file));
            EXPECT_TRUE(store->IsSavingEnabled());
            store->SetInt("stars", 8);
            ASSERT_TRUE(store->Save());
            EXPECT_EQ(m_posix.ReadFile(copies[0]).Value(), damaged);
            EXPECT_EQ(Reload()->GetInt("stars"), 8);
        }
    }
}

// Both rounds write the same text to the same path, and each load moves it away. Two copies at the
// end mean the second move did not replace the first.
TEST_F(PreferenceStoreCorruptFile, SecondDamagedFileGetsItsOwnName)
{
    for (int i = 0; i < 2; ++i)
    {
        WriteRaw(m_file, "garbage = ");
        test::LogCapture log;
        (void)Reload();
        EXPECT_EQ(log.Count(kLogPrefsCorrupt), 1);
    }
    EXPECT_EQ(CorruptCopies().size(), 2u);
}

TEST_F(PreferenceStoreCorruptFile, ThatCannotBeMovedAsideIsNeverSavedOver)
{
    const std::string damaged = "count = 1\nformat = 1\n\n[values]\nstars = \"3\n";
    WriteRaw(m_file, damaged);
    test::FaultyFileSystem faulty(m_posix);
    faulty.Inject({.op = test::FileOp::MoveAside, .nth = 1, .errorNumber = EROFS, .persistent = true});
    test::LogCapture log;
    PreferenceStore store(faulty, m_file);
    EXPECT_EQ(store.Load(), PreferenceSource::Defaults);
    EXPECT_EQ(log.Count(kLogPrefsCorrupt), 1);
    EXPECT_FALSE(store.IsSavingEnabled());
    store.SetInt("stars", 1);
    // With saving off, Save returns success without writing, so its result proves nothing and the
    // file's bytes are compared instead.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(m_posix.ReadFile(m_file).Value(), damaged);
}

struct FaultCase
{
    const char* name;
    // Operation, which call of it fails, errno, and whether later calls fail too. With two fsyncs
    // a save, the 3rd is the file fsync of round 2 and the 5th that of round 3, so odd numbers hit
    // the file and even ones the folder.
    test::FileFault fault;
    bool newValueMayLoad; // the failing call came after the rename (the folder fsync)
};

// Each save makes 1 write, 2 fsyncs (the file, then the folder) and 1 rename (the .bak is a hard link); the Nth
// call counts across the four saves of the test.
const FaultCase kFaultCases[] = {
    {"1st write, disk full", {test::FileOp::Write, 1, ENOSPC}, false},
    {"3rd write, disk full", {test::FileOp::Write, 3, ENOSPC}, false},
    {"2nd write, I/O error", {test::FileOp::Write, 2, EIO}, false},
    {"writes from the 2nd on, disk full", {test::FileOp::Write, 2, ENOSPC, true}, false},
    {"1st file fsync, I/O error", {test::FileOp::Sync, 1, EIO}, false},
    {"3rd fsync (file), disk full", {test::FileOp::Sync, 3, ENOSPC}, false},
    {"fsyncs from the 5th on, I/O error", {test::FileOp::Sync, 5, EIO, true}, false},
    {"2nd fsync (folder), I/O error", {test::FileOp::Sync, 2, EIO}, true},
    {"1st rename, disk full", {test::FileOp::Rename, 1, ENOSPC}, false},
    {"3rd rename, I/O error", {test::FileOp::Rename, 3, EIO}, false},
    {"renames from the 2nd on, I/O error", {test::FileOp::Rename, 2, EIO, true}, false},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

class PreferenceStoreFaults : public PreferenceStoreTest, public testing::WithParamInterface<FaultCase>
{
};

// Saves four rounds over a good first state while one fault is active, and after each round
// compares the disk with what Save reported. For example, with writes failing from the 2nd on,
// round 1 is saved, rounds 2 to 4 fail, and each reload finds round 1.
TEST_P(PreferenceStoreFaults, OldStateLoadsAndTheFailureIsReportedOnce)
{
    const FaultCase& row = GetParam();
    test::FaultyFileSystem faulty(m_posix);
    PreferenceStore store(faulty, m_file);
    (void)store.Load();
    store.SetString("name", "Rook");
    store.SetFloat("time", 61.25f);
    store.SetInt("round", 0);
    // This save comes before the fault is injected, so a failure in round 1 still has a whole
    // older state, round 0, to fall back on.
    ASSERT_TRUE(store.Save());

    test::LogCapture log;
    faulty.Inject(row.fault);
    int lastSaved = 0;
    int firstFailed = 0;
    for (int round = 1; round <= 4; ++round)
    {
        store.SetInt("round", round);
        store.SetString("name", "Rook " + std::to_string(round));
        Status saved = store.Save();
        if (saved)
        {
            lastSaved = round;
        }
        else
        {
            EXPECT_EQ(saved.GetError().code, row.fault.errorNumber == ENOSPC ? ErrorCode::NoSpace : ErrorCode::IoError);
            EXPECT_TRUE(store.IsDirty());
            firstFailed = firstFailed == 0 ? round : firstFailed;
        }
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(m_file))) << "round " << round;

        // Whatever failed, the file on disk is a whole, valid state: the last saved one, or (after a failed
        // folder fsync) the one just attempted.
        test::LogCapture reloadLog;
        PreferenceSource source = PreferenceSource::Defaults;
        std::unique_ptr<PreferenceStore> reloaded = Reload(&source);
        EXPECT_EQ(source, PreferenceSource::File) << "round " << round;
        const int onDisk = reloaded->GetInt("round", -1);
        if (row.newValueMayLoad)
        {
            // When the folder fsync of round 1 fails, the rename has already happened: lastSaved
            // is still 0 while the file may hold 1.
            EXPECT_TRUE(onDisk == lastSaved || onDisk == round) << "round " << round << " found " << onDisk;
        }
        else
        {
            EXPECT_EQ(onDisk, lastSaved) << "round " << round;
        }
        // The name is rewritten with each round number, so a file mixing two saves would show up
        // as a mismatch.
        EXPECT_EQ(reloaded->GetString("name"), onDisk == 0 ? "Rook" : "Rook " + std::to_string(onDisk));
        EXPECT_EQ(reloaded->GetFloat("time"), 61.25f);
        EXPECT_EQ(reloadLog.Count(kLogPrefsCorrupt), 0);
    }
    ASSERT_GT(faulty.FailuresInjected(), 0) << "the fault never fired: the table is wrong";
    EXPECT_GT(firstFailed, 0);
    // A persistent fault fails several rounds in a row, but only the first of them is logged.
    EXPECT_EQ(log.Count(kLogPrefsWriteFailed), 1);

    // Once the disk recovers, the next save writes the latest values.
    faulty.Clear();
    store.SetInt("round", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Reload()->GetInt("round"), 5);
}

INSTANTIATE_TEST_SUITE_P(InjectedFailures, PreferenceStoreFaults, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& param)
                         {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs them unique, so spaces and punctuation are dropped:
                             // "1st write, disk full" becomes 1stwritediskfull.
                             std::string name;
                             for (const char* c = param.param.name; *c != '\0'; ++c)
                             {
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                 {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

TEST_F(PreferenceStoreTest, RepeatedFailureIsReportedOnceUntilASaveSucceeds)
{
    test::FaultyFileSystem faulty(m_posix);
    PreferenceStore store(faulty, m_file);
    (void)store.Load();
    test::LogCapture log;
    faulty.Inject({.op = test::FileOp::Write, .nth = 1, .errorNumber = ENOSPC, .persistent = true});
    for (int frame = 1; frame <= 5; ++frame)
    {
        store.SetInt("frame", frame);
        store.SaveIfChanged();
    }
    EXPECT_EQ(log.Count(kLogPrefsWriteFailed), 1);
    EXPECT_TRUE(store.IsSaveFailing());
    // Each frame changed a value, so each one tried to write; the failures were repeated but the
    // report was not.
    EXPECT_EQ(faulty.Calls(test::FileOp::Write), 5);

    // Without a new change, frames do not retry; a scene switch or quit (Save) does.
    store.SaveIfChanged();
    EXPECT_EQ(faulty.Calls(test::FileOp::Write), 5);
    faulty.Clear();
    // The failed attempts left frame 5 unsaved in the store; this call writes it although nothing
    // was set since.
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.IsSaveFailing());
    EXPECT_EQ(Reload()->GetInt("frame"), 5);

    faulty.Inject({.op = test::FileOp::Write, .nth = 1, .errorNumber = EIO});
    store.SetInt("frame", 6);
    store.SaveIfChanged();
    // The successful save in between ended the first run of failures, so this one is news and is
    // logged again.
    EXPECT_EQ(log.Count(kLogPrefsWriteFailed), 2);
}

TEST_F(PreferenceStoreTest, SavingBeforeLoadingNeverReplacesTheFile)
{
    {
        PreferenceStore first(m_posix, m_file);
        (void)first.Load();
        first.SetInt("stars", 9);
        ASSERT_TRUE(first.Save());
    }
    PreferenceStore early(m_posix, m_file);
    // No Load came first, so this store knows nothing of stars; writing it out would lose them.
    early.SetInt("other", 1);
    {
#if defined(NDEBUG) && !defined(SF_ASSERTS_ON)
        // With NDEBUG set and SF_ASSERTS_ON not, no assert is expected to fire; in other builds
        // the early Save must trip exactly one. In both, the file must stay untouched.
        test::ExpectAssert expect(0);
#else
        test::ExpectAssert expect(1);
#endif
        EXPECT_TRUE(early.Save());
    }
    EXPECT_EQ(Reload()->GetInt("stars"), 9);
    EXPECT_FALSE(Reload()->HasKey("other"));
}

TEST_F(PreferenceStoreTest, UnreadableFileTurnsSavingOff)
{
    // A folder where the file should be: it cannot be read, and must not be replaced by defaults either.
    std::filesystem::create_directory(m_file);
    test::LogCapture log;
    PreferenceSource source = PreferenceSource::File;
    std::unique_ptr<PreferenceStore> store = Reload(&source);
    EXPECT_EQ(source, PreferenceSource::Defaults);
    // A file that cannot be read is logged under a different id from a corrupt one, and it is left
    // in place, not moved aside.
    EXPECT_EQ(log.Count(kLogPrefsReadFailed), 1);
    EXPECT_FALSE(store->IsSavingEnabled());
    store->SetInt("stars", 1);
    EXPECT_TRUE(store->Save());
    // The folder is still there, so the successful Save above wrote nothing over it.
    EXPECT_TRUE(std::filesystem::is_directory(m_file));
}

} // namespace
} // namespace sf::core
