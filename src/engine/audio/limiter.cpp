/*
 * Applies one gain to both channels of a frame, which keeps the stereo balance, and carries it
 * over between calls.
 */
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace sf::audio
{

Limiter::Limiter(int sampleRate, float ceiling, float releaseSeconds)
    : m_ceiling(ceiling), m_release(1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate))))
{
}

void Limiter::Process(std::span<float> stereo)
{
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
    {
        const float peak = std::max(std::fabs(stereo[i]), std::fabs(stereo[i + 1]));
        const float allowed = peak > m_ceiling ? m_ceiling / peak : 1.0f;
        // With a 0.966 ceiling, a peak of 1.932 caps the gain at 0.5 at once, however far recovery
        // has come.
        m_gain = std::min(allowed, m_gain + (1.0f - m_gain) * m_release);
        stereo[i] *= m_gain;
        stereo[i + 1] *= m_gain;
    }
}

} // namespace sf::audio
