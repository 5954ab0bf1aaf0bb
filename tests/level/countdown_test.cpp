/*
 * Pins down how a countdown is worded and which time limits the levels get. One table feeds
 * FormatCountdown with times from ordinary to infinity and NaN, and the other check holds the
 * twenty limits of MakeLevelTimeLimits against a repeating pattern of five.
 */
#include "level/countdown.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace sf::level
{
namespace
{

TEST(Countdown, ShowsMinutesAndSecondsWithLeadingZeros)
{
    struct Row
    {
        float remaining;
        const char* shown;
    };
    // Fractions are cut off, not rounded: 599.99 is 9 minutes and 59.99 seconds and reads 09:59.
    // Negative times stop at 00:00.
    const Row rows[] = {
        {660.0f, "11:00"},
        {600.0f, "10:00"},
        {599.99f, "09:59"},
        {520.0f, "08:40"},
        {460.0f, "07:40"},
        {380.0f, "06:20"},
        {303.5f, "05:03"},
        {60.0f, "01:00"},
        {59.99f, "00:59"},
        {9.5f, "00:09"},
        {0.0f, "00:00"},
        {-0.02f, "00:00"},
        {-0.99f, "00:00"},
        {-2.5f, "00:00"},
        // Hand-set times beyond the read-out, and values that are no time at all.
        {5999.0f, "99:59"},
        {1e30f, "99:59"},
        {3.4e38f, "99:59"},
        {std::numeric_limits<float>::infinity(), "99:59"},
        {-3.4e38f, "00:00"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.remaining);
        EXPECT_EQ(FormatCountdown(row.remaining), row.shown);
    }
}

TEST(Countdown, EveryCategoryRepeatsTheSameFiveLimits)
{
    const std::array<int, 20> limits = MakeLevelTimeLimits();
    const std::array<int, 5> byPosition = {460, 460, 380, 520, 660};
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        // Index 7 is position 2 of its group (7 % 5), so it must be 380.
        EXPECT_EQ(limits[static_cast<size_t>(i)], byPosition[static_cast<size_t>(i % 5)]);
    }
}

} // namespace
} // namespace sf::level
