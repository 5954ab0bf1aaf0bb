#include "level/countdown.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sf::level
{

std::array<int, 20> MakeLevelTimeLimits()
{
    constexpr std::array<int, 5> kByPosition = {460, 460, 380, 520, 660};
    std::array<int, 20> limits{};
    for (size_t i = 0; i < limits.size(); ++i)
    {
        limits[i] = kByPosition[i % kByPosition.size()];
    }
    return limits;
}

std::string FormatCountdown(float remainingSeconds)
{
    // Only the last frame's overshoot is ever negative; a frame that ran long (a stalled window) could push it
    // past -1 s, where "seconds" would turn negative, so the read-out stops at zero instead.
    // A time beyond the two-digit read-out (only a hand-set field gets there) shows as its top, NaN as zero.
    constexpr float kLongestShown = 99.0f * 60.0f + 59.0f;
    const float r = remainingSeconds > 0.0f ? std::min(remainingSeconds, kLongestShown) : 0.0f;
    const int whole = static_cast<int>(r);
    const int seconds = whole % 60;
    const int minutes = static_cast<int>(std::fabs(r / 60.0f));
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

} // namespace sf::level
