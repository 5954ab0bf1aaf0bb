#pragma once
// The samples of a clip as the mixer keeps them: 32-bit float for the short synthesised effects, 16-bit for long
// tracks (the music), which halves their memory. A long track is shared, not copied, between the music library that
// renders it and every mixer that plays it. Immutable once made, so any thread may read it.

#include "engine/audio/sample_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sf::audio
{

/// A clip's interleaved samples at a rate, either as floats or as 16-bit integers; read as floats in [-1, 1].
class ClipSamples
{
  public:
    /// Keeps the buffer's float samples as they are.
    explicit ClipSamples(SampleBuffer buffer);
    /// Keeps the buffer as 16-bit samples: each clamped to [-1, 1] and rounded to the nearest 1/32767 (a noise floor
    /// near -96 dBFS, far under anything the game plays).
    [[nodiscard]] static ClipSamples Compact(const SampleBuffer& buffer);

    int GetSampleRate() const { return m_sampleRate; }
    int GetChannels() const { return m_channels; }
    /// Number of frames (one sample per channel).
    std::size_t GetFrameCount() const;
    /// Length in seconds.
    float GetDuration() const;
    /// The sample at `index` of the interleaved list (frame * channels + channel), in [-1, 1].
    float At(std::size_t index) const
    {
        return m_compact.empty() ? m_float[index] : static_cast<float>(m_compact[index]) * kCompactStep;
    }

  private:
    static constexpr float kCompactStep = 1.0f / 32767.0f;

    ClipSamples() = default;

    int m_sampleRate = kDefaultSampleRate;
    int m_channels = 1;
    std::vector<float> m_float;
    std::vector<int16_t> m_compact;
};

} // namespace sf::audio
