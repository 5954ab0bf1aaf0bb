/*
 * Checks that SF_FAIL_IF returns the given value from the enclosing function whenever its
 * condition holds, but logs just once per call site.
 */
#include "engine/core/assert.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace
{

int ClampedOrMinusOne(int value)
{
    SF_FAIL_IF(value < 0, "test.negative", -1);
    return value;
}

TEST(FailIf, ReturnsTheSafeValueAndLogsOncePerCallSite)
{
    sf::test::LogCapture capture;
    EXPECT_EQ(ClampedOrMinusOne(3), 3);
    EXPECT_EQ(ClampedOrMinusOne(-5), -1);
    EXPECT_EQ(ClampedOrMinusOne(-6), -1);
    EXPECT_EQ(capture.Count("test.negative"), 1);
}

} // namespace
