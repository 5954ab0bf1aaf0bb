// Every piece of the soundtrack rendered on the General MIDI soundfont: real instruments (energy well above a low
// tone's), no clipping, and loops that meet their start without a click.

#include "engine/audio/sequence_renderer.h"
#include "engine/audio/synth.h"
#include "scenes/soundtrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sf::scenes
{
namespace
{

// Samples are interleaved, so a step of two from index 0 picks out one channel. The input must
// have two channels; with one, this would drop every other sample.
audio::SampleBuffer Left(const audio::SampleBuffer& stereo)
{
    audio::SampleBuffer mono{.sampleRate = stereo.sampleRate, .channels = 1, .samples = {}};
    for (std::size_t i = 0; i < stereo.samples.size(); i += 2)
    {
        mono.samples.push_back(stereo.samples[i]);
    }
    return mono;
}

// The squares are summed in double, since a long track adds up a great many small terms. An empty
// buffer gives 0 instead of dividing by zero.
float Rms(const audio::SampleBuffer& buffer)
{
    double sum = 0.0;
    for (float sample : buffer.samples)
    {
        sum += static_cast<double>(sample) * sample;
    }
    return buffer.samples.empty() ? 0.0f
                                  : static_cast<float>(std::sqrt(sum / static_cast<double>(buffer.samples.size())));
}

// Finds the largest jump between neighbouring samples in the half-open range from `from` to `to`;
// `to` must not exceed the buffer's size. The samples 0.1, 0.3, -0.2 give 0.5, and a range of
// fewer than two samples gives 0.
float LargestStep(const audio::SampleBuffer& buffer, std::size_t from, std::size_t to)
{
    float largest = 0.0f;
    for (std::size_t i = from + 1; i < to; ++i)
    {
        largest = std::max(largest, std::fabs(buffer.samples[i] - buffer.samples[i - 1]));
    }
    return largest;
}

class Soundtrack : public testing::TestWithParam<Track>
{
};

TEST_P(Soundtrack, IsPlayedOnRealInstrumentsWithoutClippingAndLoopsWithoutASeam)
{
    const audio::Sequence sequence = Compose(GetParam());
    SCOPED_TRACE(std::string(sequence.name));
    Result<audio::SampleBuffer> rendered = audio::RenderSequence(sequence);
    ASSERT_TRUE(rendered) << rendered.GetError().message;
    const audio::SampleBuffer left = Left(rendered.Value());
    const float level = Rms(left);
    // Without a lower bound a silent render would pass the peak check below.
    EXPECT_GT(level, 0.02f);
    EXPECT_LT(audio::Peak(rendered.Value()), 0.99f);

    // A plain low tone has next to nothing above 1 kHz; instruments have their harmonics, attacks and cymbals there.
    audio::SampleBuffer upper = left;
    // The filter works in place on a copy, leaving `left` whole for the seam check. The second
    // pass weakens what the first let through from below 1 kHz.
    audio::ApplyHighPass(upper, 1000.0f);
    audio::ApplyHighPass(upper, 1000.0f);
    // The bound is a share of the piece's own level, so quiet and loud pieces are held to the same
    // measure.
    EXPECT_GT(Rms(upper), 0.05f * level);

    if (sequence.loop)
    {
        const std::size_t frames = left.samples.size();
        // Puts the last 32 samples in front of the first 32, so the step from index 31 to 32 is
        // the one heard when the loop wraps.
        std::vector<float> seam(left.samples.end() - 32, left.samples.end());
        seam.insert(seam.end(), left.samples.begin(), left.samples.begin() + 32);
        const audio::SampleBuffer across{.sampleRate = left.sampleRate, .channels = 1, .samples = seam};
        // The other 62 steps in this window also occur inside the track, so only the wrap can
        // exceed the track's own largest step.
        EXPECT_LE(LargestStep(across, 0, seam.size()), LargestStep(left, 0, frames));
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, Soundtrack,
                         testing::Values(Track::MenuTheme, Track::ShowroomTheme, Track::CityBase1, Track::CityLayer1,
                                         Track::CityBase2, Track::CityLayer2, Track::CityBase3, Track::CityLayer3,
                                         Track::CityBase4, Track::CityLayer4, Track::SuccessSting, Track::FailureSting,
                                         Track::TimeWarning));

TEST(SoundtrackLayers, EachCityLayerIsAsLongAsItsTrackAndPlaysAtItsTempo)
{
    for (int category = 0; category < 4; ++category)
    {
        SCOPED_TRACE(category);
        const audio::Sequence base = Compose(CityBase(category));
        const audio::Sequence layer = Compose(CityLayer(category));
        // Looping with equal tempo and equal length is what keeps a layer in step with its base on
        // each repeat.
        EXPECT_TRUE(base.loop && layer.loop);
        EXPECT_FLOAT_EQ(base.tempo, layer.tempo);
        EXPECT_FLOAT_EQ(base.lengthBeats, layer.lengthBeats);
        EXPECT_NE(base.name, layer.name);
    }
    // A category outside 0 to 3 is held to the nearest end: -1 gives the first track and 9 the
    // last layer.
    EXPECT_EQ(CityBase(-1), Track::CityBase1);
    EXPECT_EQ(CityLayer(9), Track::CityLayer4);
}

} // namespace
} // namespace sf::scenes
