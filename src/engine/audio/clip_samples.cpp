/*
 * Keeps a clip in one of two vectors, floats or 16-bit integers, and takes whichever is filled as
 * the format.
 */
#include "engine/audio/clip_samples.h"

#include <algorithm>
#include <cmath>

namespace sf::audio
{

ClipSamples::ClipSamples(SampleBuffer buffer)
    : m_sampleRate(buffer.sampleRate), m_channels(buffer.channels), m_float(std::move(buffer.samples))
{
}

ClipSamples ClipSamples::Compact(const SampleBuffer& buffer)
{
    ClipSamples compact;
    compact.m_sampleRate = buffer.sampleRate;
    compact.m_channels = buffer.channels;
    compact.m_compact.resize(buffer.samples.size());
    // Clamping first keeps the product within int16_t: 0.5 becomes 16384, while 1.2 is stored as
    // 32767 instead of overflowing.
    std::transform(buffer.samples.begin(), buffer.samples.end(), compact.m_compact.begin(),
                   [](float sample)
                   { return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)); });
    return compact;
}

std::size_t ClipSamples::GetFrameCount() const
{
    // With both vectors empty the count is 0; six samples on two channels are three frames.
    const std::size_t samples = m_compact.empty() ? m_float.size() : m_compact.size();
    return m_channels > 0 ? samples / static_cast<std::size_t>(m_channels) : 0;
}

float ClipSamples::GetDuration() const
{
    return m_sampleRate > 0 ? static_cast<float>(GetFrameCount()) / static_cast<float>(m_sampleRate) : 0.0f;
}

} // namespace sf::audio
