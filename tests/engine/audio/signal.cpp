/*
 * Measures one channel of an interleaved buffer over a range of frames. The public functions all
 * walk the range through ForEachSample, which clamps the end and picks out the channel, and they
 * gather their result in local variables that the callback captures by reference. An empty range
 * leaves those variables at their start values, so the result is 0.
 */
#include "signal.h"

#include <algorithm>
#include <cmath>

namespace sf::audio::test
{
namespace
{

// Sample i of channel c sits at i x channels + c, so the right side of stereo frame 3 is index 7.
// A start at or past the end visits nothing. The channel must be below the buffer's channel count,
// as it goes into the index unchecked.
template <typename Fn> void ForEachSample(const Span& span, Fn&& fn)
{
    const std::size_t end = std::min(span.to, span.buffer.FrameCount());
    const auto channels = static_cast<std::size_t>(span.buffer.channels);
    for (std::size_t i = span.from; i < end; ++i)
    {
        fn(i, span.buffer.samples[i * channels + static_cast<std::size_t>(span.channel)]);
    }
}

} // namespace

float Rms(const Span& span)
{
    double sum = 0.0;
    std::size_t count = 0;
    ForEachSample(span, [&](std::size_t, float sample) { sum += static_cast<double>(sample) * sample, ++count; });
    return count > 0 ? static_cast<float>(std::sqrt(sum / static_cast<double>(count))) : 0.0f;
}

float PeakOf(const Span& span)
{
    float peak = 0.0f;
    ForEachSample(span, [&](std::size_t, float sample) { peak = std::max(peak, std::fabs(sample)); });
    return peak;
}

float Brightness(const Span& span)
{
    double change = 0.0;
    double level = 0.0;
    float previous = 0.0f;
    bool first = true;
    ForEachSample(span,
                  [&](std::size_t, float sample)
                  {
                      if (!first)
                      {
                          // The first sample has no predecessor, so it adds to the level but not
                          // to the change.
                          change += static_cast<double>(sample - previous) * (sample - previous);
                      }
                      level += static_cast<double>(sample) * sample;
                      previous = sample;
                      first = false;
                  });
    return level > 0.0 ? static_cast<float>(std::sqrt(change / level)) : 0.0f;
}

float CrossingRate(const Span& span)
{
    int crossings = 0;
    std::size_t frames = 0;
    float previous = 0.0f;
    ForEachSample(span,
                  [&](std::size_t, float sample)
                  {
                      // Counts upward crossings, one per cycle of a simple wave. Reaching exactly
                      // 0 counts, and the step from 0 to positive does not count again.
                      if (frames > 0 && previous < 0.0f && sample >= 0.0f)
                      {
                          ++crossings;
                      }
                      previous = sample;
                      ++frames;
                  });
    // Crossings per frame times frames per second: 220 crossings in 11025 frames at 22050 Hz give
    // 440.
    return frames > 0
               ? static_cast<float>(crossings) * static_cast<float>(span.buffer.sampleRate) / static_cast<float>(frames)
               : 0.0f;
}

float LargestStep(const Span& span)
{
    float largest = 0.0f;
    float previous = 0.0f;
    bool first = true;
    ForEachSample(span,
                  [&](std::size_t, float sample)
                  {
                      // Without this flag, a sound that starts at 0.5 would show a false jump from
                      // the initial 0.
                      if (!first)
                      {
                          largest = std::max(largest, std::fabs(sample - previous));
                      }
                      previous = sample;
                      first = false;
                  });
    return largest;
}

} // namespace sf::audio::test
