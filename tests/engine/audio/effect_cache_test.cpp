// The disk cache of synthesised effects: an effect made once is read back at the next start with the same samples, a
// damaged file or one kept by another version of the recipes is logged once and made again, and a cache that cannot
// be written leaves the effects playing.

#include "engine/audio/effect_cache.h"
#include "engine/audio/mixer.h"
#include "engine/audio/recipes.h"
#include "engine/audio/track_cache.h"
#include "engine/core/file_system.h"
#include "support/faulty_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace sf::audio
{
namespace
{

// Counts syntheses across a whole test. It lives outside the fixture because the makers are passed
// as plain function pointers, which cannot carry state; SetUp sets it back to 0.
int s_made = 0;

// The click, counting how often it is synthesised.
SampleBuffer CountedClick()
{
    ++s_made;
    return MakeClick();
}

SampleBuffer CountedTick()
{
    ++s_made;
    return MakeCountdownTick();
}

class EffectCacheTest : public testing::Test
{
  protected:
    void SetUp() override { s_made = 0; }

    // The clip as the next start would get it: a new mixer, a new cache over the same folder.
    std::optional<ClipInfo> ClipOfNextStart(std::string_view name, SampleBuffer (*make)())
    {
        Mixer mixer;
        return mixer.GetClipInfo(EffectCache(m_folder.Path(), m_fs).Clip(mixer, name, make));
    }

    // Reads the samples straight from the file, without the cache's own reader. The header size is
    // what is left after the click's sample bytes, so this fits only a whole file that holds the
    // click.
    std::vector<float> Kept(std::string_view name) const
    {
        std::ifstream in(EffectCache::FileOf(m_folder.Path(), name), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The samples follow the header; the reader checks everything else.
        const size_t header = bytes.size() - MakeClick().samples.size() * sizeof(float);
        std::vector<float> samples(MakeClick().samples.size());
        std::memcpy(samples.data(), bytes.data() + header, samples.size() * sizeof(float));
        return samples;
    }

    test::TempFolder m_folder;
    core::PosixFileSystem m_posix;
    // Wraps m_posix, which must therefore be declared first. It can make chosen operations fail
    // and counts the calls.
    test::FaultyFileSystem m_fs{m_posix};
    test::LogCapture m_log;
};

TEST_F(EffectCacheTest, AnEffectMadeOnceIsReadBackAtTheNextStart)
{
    Mixer mixer;
    EffectCache cache(m_folder.Path(), m_fs);
    const ClipHandle made = cache.Clip(mixer, "level/click", CountedClick);
    ASSERT_TRUE(made);
    EXPECT_EQ(cache.Clip(mixer, "level/click", CountedClick), made) << "the mixer's own clip comes first";
    EXPECT_EQ(s_made, 1);
    // The slash in the name becomes a dash, so the effect is one file directly in the effects
    // folder.
    EXPECT_EQ(EffectCache::FileOf(m_folder.Path(), "level/click"), m_folder.Path() / "effects" / "level-click.clip");
    EXPECT_EQ(Kept("level/click"), MakeClick().samples);

    // The mixer and cache are new here, so the clip can only come from the file or from another
    // synthesis, and the count tells which.
    const std::optional<ClipInfo> read = ClipOfNextStart("level/click", CountedClick);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(s_made, 1) << "read from the disk, not synthesised";
    EXPECT_EQ(read->length, mixer.GetClipInfo(made)->length);
    EXPECT_EQ(m_log.Lines().size(), 0u);

    // Another name is another file.
    (void)ClipOfNextStart("level/countdown-tick", CountedTick);
    EXPECT_EQ(s_made, 2);
}

// One way to spoil a cache file. The name becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores; apply edits the file's bytes in place.
struct Damage
{
    const char* name;
    std::function<void(std::string& bytes)> apply;
};

// Adds a parameter to the shared fixture, which stays free of one so that the plain tests can use
// it too.
class EffectCacheDamage : public EffectCacheTest, public testing::WithParamInterface<Damage>
{
};

TEST_P(EffectCacheDamage, IsLoggedOnceAndMadeAgain)
{
    (void)ClipOfNextStart("level/click", CountedClick);
    const std::filesystem::path file = EffectCache::FileOf(m_folder.Path(), "level/click");
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    GetParam().apply(bytes);
    // The temporary stream is flushed and closed at the end of this statement, before the next
    // start reads the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    ASSERT_TRUE(ClipOfNextStart("level/click", CountedClick).has_value());
    // One synthesis for the first start and one to replace the damaged file.
    EXPECT_EQ(s_made, 2);
    EXPECT_EQ(m_log.Count("audio.effect-cache-damaged"), 1);
    EXPECT_EQ(Kept("level/click"), MakeClick().samples) << "the file is whole again";
    (void)ClipOfNextStart("level/click", CountedClick);
    EXPECT_EQ(s_made, 2);
    // Each start has a cache of its own, so the single line does not come from one cache
    // remembering its report: the remade file was accepted.
    EXPECT_EQ(m_log.Lines().size(), 1u);
}

// The first two cases change the file's length. The other two flip a single bit and keep the
// length, so only a check of the contents can find them.
INSTANTIATE_TEST_SUITE_P(Files, EffectCacheDamage,
                         testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }},
                                         Damage{"cut_in_the_samples", [](std::string& b) { b.resize(b.size() / 2); }},
                                         Damage{"a_sample_changed", [](std::string& b) { b[b.size() / 2] ^= 0x40; }},
                                         Damage{"another_recipes_version", [](std::string& b) { b[24] ^= 1; }}),
                         [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST_F(EffectCacheTest, AFolderThatCannotBeWrittenIsReportedOnceAndTheEffectsStillPlay)
{
    // Fails from the first open onwards, so a later attempt would fail too and show in the call
    // count.
    m_fs.Inject({.op = test::FileOp::Open, .nth = 1, .errorNumber = EACCES, .persistent = true});
    Mixer mixer;
    EffectCache cache(m_folder.Path(), m_fs);
    EXPECT_TRUE(cache.Clip(mixer, "level/click", CountedClick));
    EXPECT_TRUE(cache.Clip(mixer, "level/countdown-tick", CountedTick));
    EXPECT_EQ(s_made, 2);
    EXPECT_FALSE(std::filesystem::exists(EffectCache::FileOf(m_folder.Path(), "level/click")));
    EXPECT_EQ(m_log.Count("audio.effect-cache-unwritable"), 1);
    // Two effects but one open: after the first failure the cache does not try the folder again,
    // which also keeps the log to one line.
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 1);
}

TEST_F(EffectCacheTest, WithoutAFolderEveryStartMakesItsEffects)
{
    for (int start = 1; start <= 2; ++start)
    {
        Mixer mixer;
        EXPECT_TRUE(EffectCache(std::nullopt, m_fs).Clip(mixer, "level/click", CountedClick));
        // Nothing carries over between starts, so the count rises by one each time: 1, then 2.
        EXPECT_EQ(s_made, start);
    }
    // Without a folder the file system is not asked to open anything, neither to read nor to
    // write.
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 0);
}

} // namespace
} // namespace sf::audio
