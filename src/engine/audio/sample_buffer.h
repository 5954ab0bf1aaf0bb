#pragma once
// Sampled sound in memory: 32-bit float samples in [-1, 1], interleaved by channel. The format every clip, every
// synthesised sound and every loaded file ends up in. Plain value type, any thread.

#include <cstddef>
#include <vector>

namespace sf::audio
{

/// Sample rate of synthesised sounds and of the mixer's output unless a Desc says otherwise, in Hz.
inline constexpr int kDefaultSampleRate = 44100;

/// A block of sound: `channels` interleaved float samples per frame at `sampleRate` frames per second.
struct SampleBuffer
{
    int sampleRate = kDefaultSampleRate; ///< Frames per second, > 0.
    int channels = 1;                    ///< 1 (mono) or 2 (stereo: left, right).
    std::vector<float> samples;          ///< channels * FrameCount() values in [-1, 1].

    /// Number of frames (one sample per channel).
    std::size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    /// Length in seconds.
    float Duration() const
    {
        return sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

} // namespace sf::audio
