// The disk cache of rendered music: a kept track gives the samples a render gives, a damaged or mismatching file is
// refused and rebuilt, and a cache that cannot be written leaves the music playing.

#include "engine/audio/track_cache.h"
#include "engine/core/file_system.h"
#include "support/faulty_file_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>

namespace sf::audio
{
namespace
{

// Two bars of a short phrase: quick to render, and every field shapes the samples.
Sequence Phrase(float tempo = 240.0f, int key = 60)
{
    // The later keys are offsets from `key`, so 60 gives 60, 64 and 67. The last note starts at
    // beat 2 and lasts 2 beats, which fills lengthBeats exactly.
    SequencePart part{.program = 0, .percussion = false, .volume = 100, .pan = 64, .reverb = 20, .notes = {}};
    part.Add(0.0f, key, 1.0f, 100).Add(1.0f, key + 4, 1.0f, 90).Add(2.0f, key + 7, 2.0f, 80);
    return {.name = "music/test-phrase", .tempo = tempo, .lengthBeats = 4.0f, .loop = false, .parts = {part}};
}

// Gives each test its own empty folder and a file system that can be told to fail. Notes from
// every Render in a test gather in m_notes until the test clears it.
class TrackCacheTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The tests compare against real renders, which need a soundfont. A skip in SetUp also
        // keeps the test body from running.
        if (FindSoundFont().empty())
        {
            GTEST_SKIP() << "no General MIDI soundfont installed";
        }
    }

    std::filesystem::path FileOf(const Sequence& sequence) const
    {
        // The test finds the file only if Render builds its key from the same values: the
        // installed soundfont and the defaults for the rest of the desc.
        const SequenceRenderDesc desc{.soundFont = FindSoundFont()};
        return TrackCacheFile(m_folder.Path(), sequence, TrackCacheKey(sequence, desc, desc.soundFont));
    }

    // Renders without going through the cache, which makes it the reference for what a cached
    // track must contain. Value() presumes that the render succeeded.
    std::vector<float> Rendered(const Sequence& sequence) const { return RenderSequence(sequence).Value().samples; }

    // How many notes carry `id`.
    int Noted(std::string_view id) const
    {
        return static_cast<int>(
            std::count_if(m_notes.begin(), m_notes.end(), [&](const TrackCacheNote& note) { return note.id == id; }));
    }

    std::vector<TrackCacheNote> m_notes;
    test::TempFolder m_folder;
    // Declared before m_fs, which is built on it; members are initialised in the order of
    // declaration.
    core::PosixFileSystem m_posix;
    test::FaultyFileSystem m_fs{m_posix};
};

TEST_F(TrackCacheTest, AKeptTrackIsReadBackWithTheSamplesOfARender)
{
    const Sequence phrase = Phrase();
    // The cache is a temporary that is gone after this statement, so the next one can share
    // nothing with it but the folder.
    TrackCache(m_folder.Path(), m_fs).Render(phrase, m_notes).Value();
    ASSERT_TRUE(std::filesystem::exists(FileOf(phrase)));

    // A new cache (the next run) finds the file; what it returns is what is on disk, not a fresh render.
    Result<SampleBuffer> kept = TrackCache(m_folder.Path(), m_fs).Render(phrase, m_notes);
    ASSERT_TRUE(kept) << kept.GetError().message;
    // The samples are compared exactly, without a tolerance, so rendering must be repeatable and
    // the file must keep each float unchanged.
    EXPECT_EQ(kept.Value().samples, Rendered(phrase));
    EXPECT_EQ(kept.Value().channels, 2);

    // One sample is altered and written back under the same key. Reading 0.25 afterwards shows
    // that the file was used, since a new render would bring the old sample back.
    SampleBuffer marked = kept.Value();
    marked.samples[0] = 0.25f;
    const SequenceRenderDesc desc{.soundFont = FindSoundFont()};
    ASSERT_TRUE(WriteCachedTrack(m_fs, FileOf(phrase), TrackCacheKey(phrase, desc, desc.soundFont), marked));
    EXPECT_EQ(TrackCache(m_folder.Path(), m_fs).Render(phrase, m_notes).Value().samples[0], 0.25f);
}

TEST_F(TrackCacheTest, EveryChangeToTheNotesOrTheSoundFontGivesAnotherKey)
{
    const SequenceRenderDesc desc{.soundFont = FindSoundFont()};
    const uint64_t base = TrackCacheKey(Phrase(), desc, desc.soundFont);
    // Equal inputs must give an equal key, or a later run would miss the file it kept.
    EXPECT_EQ(TrackCacheKey(Phrase(), desc, desc.soundFont), base);
    EXPECT_NE(TrackCacheKey(Phrase(200.0f), desc, desc.soundFont), base);
    EXPECT_NE(TrackCacheKey(Phrase(240.0f, 62), desc, desc.soundFont), base);
    EXPECT_NE(TrackCacheKey(Phrase(), {.soundFont = desc.soundFont, .gain = 0.3f}, desc.soundFont), base);

    // Another soundfont file, and the same file changed in place.
    const std::filesystem::path font = m_folder.Path() / "font.sf2";
    std::ofstream(font) << "one";
    // The desc stays the same here and only the font path passed beside it changes, so the
    // difference in key comes from the font file.
    const uint64_t first = TrackCacheKey(Phrase(), desc, font);
    EXPECT_NE(first, base);
    // Six bytes replace three, so the two states differ in size as well as content even if both
    // writes share a timestamp. Each stream is a temporary, closed before the key is taken.
    std::ofstream(font) << "longer";
    EXPECT_NE(TrackCacheKey(Phrase(), desc, font), first);
}

// One way to spoil a kept file. The name becomes part of the test's name, so it is limited to
// letters, digits and underscores.
struct Damage
{
    const char* name;
    std::function<void(std::string& bytes)> apply;
};

class TrackCacheDamage : public TrackCacheTest, public testing::WithParamInterface<Damage>
{
};

TEST_P(TrackCacheDamage, IsRefusedInOneLineAndRebuilt)
{
    const Sequence phrase = Phrase();
    const std::filesystem::path file = FileOf(phrase);
    TrackCache(m_folder.Path(), m_fs).Render(phrase, m_notes).Value();
    // Binary mode keeps the bytes as they are, and the reader is closed before the same path is
    // rewritten. Truncation matters for the shortened cases, where an old tail would otherwise
    // survive.
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    GetParam().apply(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    // Cleared so that the counts below cover the second render alone: one note about the damage
    // and nothing else.
    m_notes.clear();
    Result<SampleBuffer> again = TrackCache(m_folder.Path(), m_fs).Render(phrase, m_notes);
    ASSERT_TRUE(again) << again.GetError().message;
    EXPECT_EQ(again.Value().samples, Rendered(phrase));
    EXPECT_EQ(Noted("audio.music-cache-damaged"), 1);
    EXPECT_EQ(m_notes.size(), 1u);
    const SequenceRenderDesc desc{.soundFont = FindSoundFont()};
    // The rebuilt track must also have replaced the damaged file, so that the next run can read
    // it.
    EXPECT_TRUE(ReadCachedTrack(file, TrackCacheKey(phrase, desc, desc.soundFont)));
}

// The fixed offsets follow the layout of the file's header and must move with it. The flips with
// ^= change the byte whatever it held, while a plain assignment works only if the byte held
// another value. Half the file size lands among the samples, because they far outweigh the header.
INSTANTIATE_TEST_SUITE_P(Files, TrackCacheDamage,
                         testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }},
                                         Damage{"cut_in_the_header", [](std::string& b) { b.resize(20); }},
                                         Damage{"cut_in_the_samples", [](std::string& b) { b.resize(b.size() / 2); }},
                                         Damage{"a_sample_changed", [](std::string& b) { b[b.size() / 2] ^= 0x40; }},
                                         Damage{"bytes_after_the_end", [](std::string& b) { b += "more"; }},
                                         Damage{"another_magic", [](std::string& b) { b[0] = 'X'; }},
                                         Damage{"another_format_version", [](std::string& b) { b[8] = 9; }},
                                         Damage{"another_key", [](std::string& b) { b[24] ^= 1; }},
                                         Damage{"an_impossible_sample_rate", [](std::string& b) { b[15] = 0x7f; }}),
                         [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST_F(TrackCacheTest, AFolderThatCannotBeWrittenIsReportedOnceAndTheMusicStillRenders)
{
    // Persistent, so every open from the first on would fail, not just one.
    m_fs.Inject({.op = test::FileOp::Open, .nth = 1, .errorNumber = EACCES, .persistent = true});
    TrackCache cache(m_folder.Path(), m_fs);
    // The two tempos give two keys, so the second track cannot be answered from the first.
    for (const Sequence& sequence : {Phrase(), Phrase(200.0f)})
    {
        Result<SampleBuffer> rendered = cache.Render(sequence, m_notes);
        ASSERT_TRUE(rendered) << rendered.GetError().message;
        EXPECT_EQ(rendered.Value().samples, Rendered(sequence));
        EXPECT_FALSE(std::filesystem::exists(FileOf(sequence)));
    }
    EXPECT_EQ(Noted("audio.music-cache-unwritable"), 1);
    // Two tracks but one attempt to open: after the first failure the cache stops trying to write.
    // The same cache object has to serve both for this to hold.
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 1);
}

} // namespace
} // namespace sf::audio
