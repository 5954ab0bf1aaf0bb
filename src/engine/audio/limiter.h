#pragma once
// A peak limiter for the master output: it turns the whole stereo signal down at once when a sample would pass the
// ceiling (so nothing ever clips, however many sounds pile up) and lets the gain recover smoothly afterwards.
// Plain value type; used by the Mixer under its lock.

#include <span>

namespace sf::audio
{

/// Brick-wall limiter with instant attack and exponential release.
class Limiter
{
  public:
    /// `ceiling`: the largest output magnitude (linear); `releaseSeconds`: time constant of the recovery.
    explicit Limiter(int sampleRate, float ceiling = 0.966f, float releaseSeconds = 0.15f);

    /// Limits interleaved stereo in place.
    void Process(std::span<float> stereo);
    /// The gain applied to the last frame, 0..1 (1: not limiting).
    float GetGain() const { return m_gain; }
    float GetCeiling() const { return m_ceiling; }

  private:
    float m_ceiling;
    float m_release; // per-frame share of the way back to full gain
    float m_gain = 1.0f;
};

} // namespace sf::audio
