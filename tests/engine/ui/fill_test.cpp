/*
 * Checks the polygon that shows part of an image, and the box that fits an image of a given aspect
 * into a larger one. The polygon lives in a unit square with y up and is judged by its area, its
 * corner positions and, for radial fills, the angle at which the sweep ends. The area check
 * ignores direction, so the separate tests for origin and turn are needed beside it.
 */
#include "engine/ui/fill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sf::ui
{
namespace
{

/// Area of a triangle fan (shoelace over the polygon, which is star-shaped around vertex 0).
float FanArea(const std::vector<Vec2>& polygon)
{
    float area = 0.0f;
    // Written as i + 1 below the size, so an empty polygon does not wrap the unsigned subtraction.
    // Fewer than three points give an area of 0, which is what a fill clamped to nothing should
    // measure.
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
    {
        const Vec2 a = polygon[i] - polygon[0];
        const Vec2 b = polygon[i + 1] - polygon[0];
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

// For straight fills the area equals the clamped amount, so 3 gives 1 and -1 gives 0. For radial
// fills that holds only at some amounts, such as quarter turns: a tenth from the middle of an edge
// covers about 0.091. New radial rows need their own area.
TEST(Fill, VisibleAreaMatchesClampedAmount)
{
    struct Row
    {
        const char* name;
        FillDesc desc;
        float area;
    };
    const Row rows[] = {
        {"horizontal half", {FillMethod::Horizontal, FillOrigin::Left, 0.5f}, 0.5f},
        {"vertical quarter", {FillMethod::Vertical, FillOrigin::Bottom, 0.25f}, 0.25f},
        {"above one clamps", {FillMethod::Horizontal, FillOrigin::Left, 3.0f}, 1.0f},
        {"below zero clamps", {FillMethod::Vertical, FillOrigin::Top, -1.0f}, 0.0f},
        {"radial half (symmetric, so half the area)", {FillMethod::Radial360, FillOrigin::Left, 0.5f}, 0.5f},
        {"radial three quarters", {FillMethod::Radial360, FillOrigin::Top, 0.75f, false}, 0.75f},
        {"radial full", {FillMethod::Radial360, FillOrigin::Top, 1.0f}, 1.0f},
        {"radial above one clamps", {FillMethod::Radial360, FillOrigin::Top, 2.0f}, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(FanArea(ComputeFillPolygon(row.desc)), row.area, 1e-4f);
    }
}

TEST(Fill, LinearFillGrowsFromItsOrigin)
{
    const std::vector<Vec2> right = ComputeFillPolygon({FillMethod::Horizontal, FillOrigin::Right, 0.25f});
    ASSERT_EQ(right.size(), 4u);
    // A quarter from the right spans x from 0.75 to 1. The corners run round from the lower left,
    // so index 0 holds the smaller x and y, index 1 the larger x and index 2 the larger y.
    EXPECT_FLOAT_EQ(right[0].x, 0.75f);
    EXPECT_FLOAT_EQ(right[1].x, 1.0f);
    const std::vector<Vec2> top = ComputeFillPolygon({FillMethod::Vertical, FillOrigin::Top, 0.25f});
    EXPECT_FLOAT_EQ(top[0].y, 0.75f);
    EXPECT_FLOAT_EQ(top[2].y, 1.0f);
}

TEST(Fill, RadialSweepStartsAtOriginAndTurnsClockwise)
{
    // A quarter clockwise from the bottom covers the lower-left quarter of the square.
    const std::vector<Vec2> quarter = ComputeFillPolygon({FillMethod::Radial360, FillOrigin::Bottom, 0.25f, true});
    ASSERT_GE(quarter.size(), 3u);
    // Vertex 0 is the centre of the square and vertex 1 the point where the sweep starts, here the
    // middle of the bottom edge.
    EXPECT_NEAR(quarter[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter[1].y, 0.0f, 1e-5f);
    for (const Vec2& p : quarter)
    {
        EXPECT_LE(p.x, 0.5f + 1e-5f);
        EXPECT_LE(p.y, 0.5f + 1e-5f);
    }
}

TEST(Fill, RadialSweepEndsAtTheAmountsAngle)
{
    struct Row
    {
        FillOrigin origin;
        float amount;
        bool clockwise;
        float endDeg; // counter-clockwise from +x
    };
    // Each end angle is the origin's angle plus or minus amount × 360, brought into 0 to 360. Left
    // at 0.6 turns counter-clockwise by 216 from 180, which gives 396 and so 36.
    const Row rows[] = {
        {FillOrigin::Bottom, 0.1f, true, 270.0f - 36.0f},
        {FillOrigin::Left, 0.6f, false, 180.0f + 216.0f - 360.0f},
        {FillOrigin::Top, 0.99f, true, 90.0f - 356.4f + 360.0f},
        {FillOrigin::Right, 0.3f, false, 108.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.amount);
        const std::vector<Vec2> polygon =
            ComputeFillPolygon({FillMethod::Radial360, row.origin, row.amount, row.clockwise});
        ASSERT_GE(polygon.size(), 3u);
        // The last vertex lies on the ray that ends the sweep, so its direction from the centre is
        // the end angle, whichever edge or corner it falls on.
        const Vec2 end = polygon.back() - Vec2(0.5f);
        float deg = std::atan2(end.y, end.x) * core::kRad2Deg;
        // The arc tangent gives -180 to 180. An end at 234 degrees comes out as -126 and needs a
        // full turn added before the comparison.
        deg = deg < 0.0f ? deg + 360.0f : deg;
        EXPECT_NEAR(deg, row.endDeg, 1e-3f);
    }
}

// An aspect of 4 is wider than the 200 by 100 box, so the width stays and the height becomes 200 /
// 4 = 50, with (100 - 50) / 2 = 25 left on each side. An aspect of 1 keeps the height and leaves
// 50 at the left and right.
TEST(Fill, PreserveAspectFitsAndCentres)
{
    const FittedBox wide = FitAspect({200.0f, 100.0f}, 4.0f);
    EXPECT_EQ(wide.size, Vec2(200.0f, 50.0f));
    EXPECT_EQ(wide.offset, Vec2(0.0f, 25.0f));
    const FittedBox tall = FitAspect({200.0f, 100.0f}, 1.0f);
    EXPECT_EQ(tall.size, Vec2(100.0f, 100.0f));
    EXPECT_EQ(tall.offset, Vec2(50.0f, 0.0f));
}

} // namespace
} // namespace sf::ui
