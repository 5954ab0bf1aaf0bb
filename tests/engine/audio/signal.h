#pragma once
// Measures of rendered sound for the audio tests: level, brightness, pitch and continuity of a buffer's channel.

#include "engine/audio/sample_buffer.h"

#include <cstddef>

namespace sf::audio::test
{

/// One channel of a buffer, frames [from, to) (to clamped to the end).
struct Span
{
    const SampleBuffer& buffer;
    int channel = 0;
    std::size_t from = 0;
    std::size_t to = static_cast<std::size_t>(-1);
};

/// Root mean square level.
float Rms(const Span& span);
/// Largest absolute sample.
float PeakOf(const Span& span);
/// RMS of the sample-to-sample change over the RMS level: higher for brighter sound (0 for silence).
float Brightness(const Span& span);
/// Upward zero crossings per second: the pitch of a simple periodic sound.
float CrossingRate(const Span& span);
/// The largest sample-to-sample jump.
float LargestStep(const Span& span);

} // namespace sf::audio::test
