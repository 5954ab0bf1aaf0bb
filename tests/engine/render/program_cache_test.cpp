// The disk cache of linked shader programs: a kept binary comes back as it was stored, a damaged file or one of
// another program or driver is refused (logged once) and replaced, and nothing is kept when the driver has no
// binary formats or the folder cannot be written.

#include "engine/core/file_system.h"
#include "engine/render/program_cache.h"
#include "support/faulty_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace sf::render
{
namespace
{

// A single binary format is enough for the cache to be on; the test that sets this count to 0
// finds it off. The version text takes part in the key, so a driver that differs only there finds
// nothing.
const ProgramDriver kDriver{.vendor = "Mesa", .renderer = "llvmpipe", .version = "4.5 Mesa 22", .binaryFormats = 1};
const ProgramSources kSky{.vertex = "void main() { sky(); }", .fragment = "void main() { blue(); }"};
const ProgramSources kUi{.vertex = "void main() { ui(); }", .fragment = "void main() { glyph(); }"};
// The length is given because the third byte is zero: without it the string would end after two
// bytes. Four raw bytes and the eleven of " linked sky" make 15.
const ProgramBinary kSkyBinary{.format = 0x8E21, .bytes = std::string("\x01\x02\x00\x03 linked sky", 15)};

// A file that cannot be opened reads as an empty string. The damage functions below index as far
// as byte 31, so they rely on Store having written the file first.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncating matters when the damaged copy is shorter, or the old tail would stay. The temporary
// stream closes at the end of the statement, so the bytes are on disk before the next Find.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramCacheTest : public testing::Test
{
  protected:
    // Each call makes a separate cache with its own counts over the same folder, so two caches
    // share only what is on disk.
    ProgramCache Open(const ProgramDriver& driver = kDriver) { return ProgramCache(m_folder.Path(), m_fs, driver); }

    test::TempFolder m_folder;
    core::PosixFileSystem m_posix;
    // Built from m_posix, so it has to stay declared after it: members are initialised in
    // declaration order.
    test::FaultyFileSystem m_fs{m_posix};
    test::LogCapture m_log;
};

TEST_F(ProgramCacheTest, AKeptBinaryComesBackForTheSameSourcesAndDriverOnly)
{
    {
        // This cache is gone before the next one opens, so what the later one finds can only come
        // from the file.
        ProgramCache cache = Open();
        EXPECT_FALSE(cache.Find("sky", kSky).has_value()) << "nothing kept yet";
        cache.Store(kSky, kSkyBinary);
        EXPECT_EQ(cache.GetStats().stored, 1);
    }
    ProgramCache later = Open();
    const std::optional<ProgramBinary> found = later.Find("sky", kSky);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->format, kSkyBinary.format);
    EXPECT_EQ(found->bytes, kSkyBinary.bytes);
    EXPECT_EQ(later.GetStats().loaded, 1);
    EXPECT_FALSE(later.Find("ui", kUi).has_value());

    // Another driver version, another source text: other keys, so nothing is found and nothing is reported.
    ProgramDriver updated = kDriver;
    updated.version = "4.5 Mesa 23";
    EXPECT_FALSE(Open(updated).Find("sky", kSky).has_value());
    // Only the fragment text differs, so a key made from the vertex source alone would wrongly
    // find the sky here.
    const ProgramSources edited{.vertex = kSky.vertex, .fragment = "void main() { red(); }"};
    EXPECT_FALSE(later.Find("sky", edited).has_value());
    EXPECT_EQ(m_log.Count(kLogProgramCacheDamaged), 0);
}

TEST_F(ProgramCacheTest, ADamagedFileIsReportedOnceAndReplaced)
{
    struct Damage
    {
        const char* name;
        std::function<void(std::string& bytes)> apply;
    };
    // Bytes 0 and 8 fall in the magic and the format version. Byte 24 + 7 is the last of the eight
    // that hold the size: as the top byte of a little-endian number, 0x7f there claims more than 9
    // * 10^18 bytes. The flipped byte leaves the length as it was, so only a check of the contents
    // can notice it.
    const std::vector<Damage> damages{
        {"truncated header", [](std::string& b) { b.resize(10); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"other magic", [](std::string& b) { b[0] = 'X'; }},
        {"other format version", [](std::string& b) { b[8] = 9; }},
        {"binary cut short", [](std::string& b) { b.pop_back(); }},
        {"bytes after the binary", [](std::string& b) { b += "tail"; }},
        {"a flipped byte", [](std::string& b) { b.back() = static_cast<char>(b.back() ^ 0x40); }},
        {"impossible size", [](std::string& b) { b[24 + 7] = 0x7f; }},
    };
    ProgramCache cache = Open();
    const std::filesystem::path file = cache.FileOf(cache.Key(kSky));
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        cache.Store(kSky, kSkyBinary);
        std::string bytes = ReadBytes(file);
        damage.apply(bytes);
        WriteBytes(file, bytes);
        // Counted just before Find, so the one new line must come from that call and not from an
        // earlier round.
        const int before = m_log.Count(kLogProgramCacheDamaged);
        EXPECT_FALSE(cache.Find("sky", kSky).has_value());
        EXPECT_EQ(m_log.Count(kLogProgramCacheDamaged), before + 1);
        cache.Store(kSky, kSkyBinary);
        const std::optional<ProgramBinary> rebuilt = cache.Find("sky", kSky);
        ASSERT_TRUE(rebuilt.has_value()) << "the program built anew replaced the file";
        EXPECT_EQ(rebuilt->bytes, kSkyBinary.bytes);
    }
    // Eight damages, eight lines: the second Find of each round, on the replaced file, added none.
    EXPECT_EQ(m_log.Count(kLogProgramCacheDamaged), static_cast<int>(damages.size()));
}

TEST_F(ProgramCacheTest, AFileHoldingAnotherProgramIsRefused)
{
    ProgramCache cache = Open();
    cache.Store(kSky, kSkyBinary);
    // The sky's file under the name of the UI program: its key gives it away.
    std::error_code error;
    // The copy is intact in itself, so size and content checks pass and only the stored key can
    // refuse it. Without an overwrite option the copy fails if the target exists, hence the UI
    // program is not stored first.
    std::filesystem::copy_file(cache.FileOf(cache.Key(kSky)), cache.FileOf(cache.Key(kUi)), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_FALSE(cache.Find("ui", kUi).has_value());
    ASSERT_EQ(m_log.Count(kLogProgramCacheDamaged), 1);
    EXPECT_NE(m_log.Lines().back().message.find("another program"), std::string::npos);
    cache.Refused("sky", kSky);
    EXPECT_EQ(m_log.Count(kLogProgramCacheDamaged), 2) << "a binary the driver would not link is reported too";
    // One rejection comes from Find and one from Refused, which share this count.
    EXPECT_EQ(cache.GetStats().rejected, 2);
}

TEST_F(ProgramCacheTest, WithoutBinaryFormatsNothingIsReadOrWritten)
{
    ProgramDriver none = kDriver;
    none.binaryFormats = 0;
    // Said as information, which the tests' log level would hide.
    SetLogLevel(LogLevel::Info);
    ProgramCache cache = Open(none);
    // The line is logged while the cache is constructed, so the level can go back right after.
    SetLogLevel(LogLevel::Warning);
    EXPECT_FALSE(cache.IsOn());
    EXPECT_EQ(m_log.Count(kLogProgramCacheOff), 1);
    cache.Store(kSky, kSkyBinary);
    EXPECT_FALSE(cache.Find("sky", kSky).has_value());
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
    EXPECT_FALSE(ProgramCache(std::nullopt, m_fs, kDriver).IsOn()) << "no folder, no cache";
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeWrittenIsReportedOnceAndLeftAlone)
{
    // Counting from the first open, each one fails with EACCES, as in a folder without write
    // permission.
    m_fs.Inject({.op = test::FileOp::Open, .nth = 1, .errorNumber = EACCES, .persistent = true});
    ProgramCache cache = Open();
    cache.Store(kSky, kSkyBinary);
    cache.Store(kUi, kSkyBinary);
    EXPECT_EQ(m_log.Count(kLogProgramCacheUnwritable), 1);
    // The second Store did not try again: the first failure turned the cache off.
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 1);
    EXPECT_FALSE(cache.IsOn());
    EXPECT_EQ(cache.GetStats().stored, 0);
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
    {
        ADD_FAILURE() << "left behind: " << entry.path();
    }
}

} // namespace
} // namespace sf::render
