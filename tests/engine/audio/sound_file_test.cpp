/*
 * Saves and loads real files and checks both the decoded sound and the reported errors. The
 * fixture gives a test its own folder, in which PathOf builds paths and WriteBytes places damaged
 * files. WAV is checked by a round trip through SaveWav and LoadSoundFile, and Ogg Vorbis by
 * decoding a stored tone. Failures must carry the right code, name the path and be logged once.
 */
#include "engine/audio/sound_file.h"
#include "engine/audio/synth.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace sf::audio
{
namespace
{

// A fresh folder per test under the system's temporary folder, removed afterwards.
class SoundFile : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The test name and process id together keep tests that run at the same time in separate
        // processes out of each other's files.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = std::filesystem::temp_directory_path() / ("sf_audio_" + name + "_" + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_folder, error);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // folder.
        ASSERT_FALSE(error) << error.message();
    }
    void TearDown() override
    {
        std::error_code error;
        // The overload with an error code does not throw for file system errors, and the code is
        // ignored, so a folder that cannot be removed does not fail the test.
        std::filesystem::remove_all(m_folder, error);
    }
    std::string PathOf(std::string_view file) const { return (m_folder / file).string(); }
    void WriteBytes(std::string_view file, std::string_view bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a loader opens the file. Binary mode keeps them unchanged.
        std::ofstream(PathOf(file), std::ios::binary) << bytes;
    }

  private:
    std::filesystem::path m_folder;
};

TEST_F(SoundFile, WavRoundTripKeepsRateChannelsAndSamples)
{
    SampleBuffer mono = Tone({.frequency = 300.0f, .duration = 0.1f, .amplitude = 0.8f, .sampleRate = 22050});
    // Six interleaved samples make three stereo frames, including both full-scale extremes.
    SampleBuffer stereo{.sampleRate = 48000, .channels = 2, .samples = {0.0f, 1.0f, -1.0f, 0.5f, 0.25f, -0.25f}};
    for (const SampleBuffer* original : {&mono, &stereo})
    {
        SCOPED_TRACE(original->channels);
        const std::string path = PathOf("sound.wav");
        // Both passes use the same path, so the stereo save must also replace the mono file
        // completely.
        ASSERT_TRUE(SaveWav(path, *original).IsOk());
        const Result<SampleBuffer> loaded = LoadSoundFile(path);
        ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
        EXPECT_EQ(loaded.Value().sampleRate, original->sampleRate);
        EXPECT_EQ(loaded.Value().channels, original->channels);
        ASSERT_EQ(loaded.Value().samples.size(), original->samples.size());
        for (std::size_t i = 0; i < original->samples.size(); ++i)
        {
            // The tolerance is slightly more than one 16-bit step, 1/32768, which leaves room for
            // rounding to that depth.
            ASSERT_NEAR(loaded.Value().samples[i], original->samples[i], 1.0f / 32000.0f) << "sample " << i;
        }
    }
}

TEST_F(SoundFile, OggVorbisDecodesToItsRateChannelsAndTone)
{
    const Result<SampleBuffer> loaded = LoadSoundFile(SF_AUDIO_TEST_DATA "/tone_440_left.ogg");
    ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
    const SampleBuffer& sound = loaded.Value();
    EXPECT_EQ(sound.sampleRate, 22050);
    ASSERT_EQ(sound.channels, 2);
    ASSERT_EQ(sound.FrameCount(), 11025u);
    // Lossy coding keeps the pitch and level: 220 cycles in half a second on the left near 0.49, silence right.
    int crossings = 0;
    float leftPeak = 0.0f;
    float rightPeak = 0.0f;
    for (std::size_t frame = 1; frame < sound.FrameCount(); ++frame)
    {
        // The left sample of a frame is at 2 x frame and the right one follows it. The loop starts
        // at frame 1 because it looks back at the previous left sample, two places earlier.
        crossings += sound.samples[2 * frame - 2] < 0.0f && sound.samples[2 * frame] >= 0.0f ? 1 : 0;
        leftPeak = std::max(leftPeak, std::abs(sound.samples[2 * frame]));
        rightPeak = std::max(rightPeak, std::abs(sound.samples[2 * frame + 1]));
    }
    EXPECT_NEAR(crossings, 220, 2);
    EXPECT_NEAR(leftPeak, 0.49f, 0.05f);
    EXPECT_LT(rightPeak, 0.02f);
}

TEST_F(SoundFile, BrokenFilesFailWithPathAndReason)
{
    WriteBytes("text.wav", "this is not a sound");
    // The explicit length is needed because the literal contains zero bytes, where the string
    // would otherwise end. These 16 bytes stop right after the "fmt " tag, before any format data.
    WriteBytes("cut.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
    WriteBytes("fake.ogg", std::string("OggS\0\0\0\0garbage", 15));
    WriteBytes("empty.ogg", "");
    struct Row
    {
        const char* file;
        ErrorCode code;
    };
    // Only the file that does not exist gives NotFound. The others can be opened but not decoded,
    // and that includes the empty one.
    constexpr std::array kRows{Row{"missing.wav", ErrorCode::NotFound}, Row{"text.wav", ErrorCode::ParseError},
                               Row{"cut.wav", ErrorCode::ParseError}, Row{"fake.ogg", ErrorCode::ParseError},
                               Row{"empty.ogg", ErrorCode::ParseError}};
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.file);
        // A new capture for each row keeps the count of one tied to this load.
        test::LogCapture capture;
        const Result<SampleBuffer> loaded = LoadSoundFile(PathOf(row.file));
        ASSERT_FALSE(loaded.IsOk());
        EXPECT_EQ(loaded.GetError().code, row.code);
        EXPECT_NE(loaded.GetError().message.find(PathOf(row.file)), std::string::npos) << loaded.GetError().message;
        EXPECT_EQ(capture.Count("audio.load-failed"), 1);
    }
}

TEST_F(SoundFile, SavingIntoAMissingFolderFails)
{
    test::LogCapture capture;
    // The parent folders do not exist, and SaveWav must report that as an IoError that names the
    // path.
    const std::string path = PathOf("no/such/folder/sound.wav");
    const Status saved = SaveWav(path, Silence(0.01f));
    ASSERT_FALSE(saved.IsOk());
    EXPECT_EQ(saved.GetError().code, ErrorCode::IoError);
    EXPECT_NE(saved.GetError().message.find(path), std::string::npos);
    EXPECT_EQ(capture.Count("audio.save-failed"), 1);
}

} // namespace
} // namespace sf::audio
