#include "engine/audio/ducker.h"

#include <algorithm>
#include <cmath>

namespace sf::audio
{
namespace
{

// Down quickly so the blast lands on a quieter bed, back up slowly so the music does not pump.
constexpr float kAttackSeconds = 0.04f;
constexpr float kReleaseSeconds = 0.6f;

} // namespace

void Ducker::Dip(float level, float seconds)
{
    const float clamped = std::clamp(level, 0.0f, 1.0f);
    if (m_dipLeft <= 0.0f || clamped < m_dipLevel)
    {
        m_dipLevel = clamped;
    }
    m_dipLeft = std::max(m_dipLeft, seconds);
}

void Ducker::Hold(float level)
{
    m_holdLevel = std::clamp(level, 0.0f, 1.0f);
}

float Ducker::GetTarget() const
{
    return std::min(m_holdLevel, m_dipLeft > 0.0f ? m_dipLevel : 1.0f);
}

float Ducker::Advance(float seconds)
{
    // A dip that ends part way through is followed to its end first, so the release starts on time.
    while (seconds > 0.0f)
    {
        const float step = m_dipLeft > 0.0f ? std::min(seconds, m_dipLeft) : seconds;
        const float target = GetTarget();
        const float timeConstant = target < m_gain ? kAttackSeconds : kReleaseSeconds;
        m_gain = target + (m_gain - target) * std::exp(-step / timeConstant);
        m_dipLeft = std::max(0.0f, m_dipLeft - step);
        if (m_dipLeft <= 0.0f)
        {
            m_dipLevel = 1.0f;
        }
        seconds -= step;
    }
    return m_gain;
}

} // namespace sf::audio
