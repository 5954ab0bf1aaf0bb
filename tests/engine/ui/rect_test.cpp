/*
 * Checks the arithmetic that turns an element's layout into pixels, and how large a canvas unit is
 * on a given screen. Layouts are resolved in canvas units with y up from the bottom left, then
 * mapped to screen pixels with y down from the top left, so the expected tops read as screen
 * height minus scaled canvas top. The placement table runs that whole chain through one helper,
 * while the other tests take single steps: the scale factor, the inverse layout, child frames and
 * the point round trip. They are pure function calls with no engine and no state shared between
 * tests.
 */
#include "engine/ui/rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sf::ui
{
namespace
{

// Compares the components one by one so a failure says which of them is off. The tolerance of a
// hundredth absorbs the rounding left by dividing by the scale and multiplying back.
void ExpectRectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-2f);
    EXPECT_NEAR(actual.y, expected.y, 1e-2f);
    EXPECT_NEAR(actual.width, expected.width, 1e-2f);
    EXPECT_NEAR(actual.height, expected.height, 1e-2f);
}

/// The screen-pixel rect of an element placed directly on a 1280x720-reference canvas.
Rect ScreenRectOnCanvas(const RectLayout& layout, Vec2 screen)
{
    // The canvas grows in units when the screen is wider than the reference. At 2560x1080 the
    // default scaler gives sqrt(2 * 1.5), about 1.732, so the canvas is about 1478 x 624 units,
    // not 1280 x 720.
    const float scale = CanvasScaleFactor({}, screen);
    const Rect canvas{0.0f, 0.0f, screen.x / scale, screen.y / scale};
    return CanvasToScreen(ComputeLocalRect(canvas, layout), scale, screen);
}

// The limit is the smaller of width / 1024 and height / 640. At 1280x720 these are 1.25 and 1.125,
// so a request of 2 stops at 1.125. At 800x600 the limit falls below the base scale of 1, and the
// base wins.
TEST(InterfaceScale, GrowsUntilTheSmallestLayoutNoLongerFitsAndAlwaysShrinks)
{
    struct Case
    {
        float base;
        float scale;
        Vec2 screen;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, {1280.0f, 720.0f}, 1.0f},
        {1.0f, 0.75f, {1280.0f, 720.0f}, 0.75f},
        {1.0f, 2.0f, {1280.0f, 720.0f}, 1.125f}, // as far as 1024 x 640 canvas units still fit
        {2.0f, 1.1f, {2560.0f, 1440.0f}, 2.2f},  // below the limit: as asked
        {2.0f, 2.0f, {2560.0f, 1440.0f}, 2.25f},
        {1.0f, 2.0f, {800.0f, 600.0f}, 1.0f},   // never smaller than the screen's own scale
        {1.5f, 0.0f, {1920.0f, 1080.0f}, 1.5f}, // no scale given
    };
    for (const Case& row : cases)
    {
        EXPECT_FLOAT_EQ(ApplyInterfaceScale(row.base, row.scale, row.screen), row.expected)
            << row.base << " x " << row.scale << " on " << row.screen.x << " x " << row.screen.y;
    }
}

TEST(RectLayout, PlacesElementsInScreenPixels)
{
    struct Row
    {
        const char* name;
        Vec2 screen;
        RectLayout layout;
        Rect expected;
    };
    const Vec2 hd{1280.0f, 720.0f};
    const Vec2 fullHd{1920.0f, 1080.0f};
    const Vec2 wide{2560.0f, 1080.0f};
    const RectLayout centred{.sizeDelta = {200.0f, 100.0f}};
    // sizeDelta is added to the span between the anchors, so zero with the anchors in opposite
    // corners gives exactly the parent's rect.
    const RectLayout fill{.anchorMin = {0.0f, 0.0f}, .anchorMax = {1.0f, 1.0f}, .sizeDelta = {0.0f, 0.0f}};
    // Top-right row, traced: the anchor is at (1280, 720), the offset puts the pivot at (1270,
    // 700), and the element spans x 1170 to 1270 and y 650 to 700. Times 1.5 that gives x 1755,
    // and the top is 1080 - 1050 = 30.
    const Row rows[] = {
        {"centred at reference size", hd, centred, {540.0f, 310.0f, 200.0f, 100.0f}},
        {"centred at 1920x1080 grows by 1.5", fullHd, centred, {810.0f, 465.0f, 300.0f, 150.0f}},
        {"top-right corner with offset",
         fullHd,
         {.anchorMin = {1.0f, 1.0f},
          .anchorMax = {1.0f, 1.0f},
          .pivot = {1.0f, 1.0f},
          .anchoredPosition = {-10.0f, -20.0f},
          .sizeDelta = {100.0f, 50.0f}},
         {1755.0f, 30.0f, 150.0f, 75.0f}},
        {"stretched with a 20 unit margin",
         hd,
         {.anchorMin = {0.0f, 0.0f}, .anchorMax = {1.0f, 1.0f}, .sizeDelta = {-40.0f, -40.0f}},
         {20.0f, 20.0f, 1240.0f, 680.0f}},
        {"bottom bar stretched across",
         fullHd,
         {.anchorMin = {0.0f, 0.0f},
          .anchorMax = {1.0f, 0.0f},
          .pivot = {0.5f, 0.0f},
          .anchoredPosition = {0.0f, 10.0f},
          .sizeDelta = {0.0f, 60.0f}},
         {0.0f, 975.0f, 1920.0f, 90.0f}},
        {"pivot does not move a stretched element",
         hd,
         {fill.anchorMin, fill.anchorMax, {0.0f, 1.0f}, {}, {}},
         {0.0f, 0.0f, 1280.0f, 720.0f}},
        {"wide screen: fill covers the screen", wide, fill, {0.0f, 0.0f, 2560.0f, 1080.0f}},
        {"wide screen: centred scales by the blended factor",
         wide,
         centred,
         {1280.0f - 100.0f * std::sqrt(3.0f), 540.0f - 50.0f * std::sqrt(3.0f), 200.0f * std::sqrt(3.0f),
          100.0f * std::sqrt(3.0f)}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ExpectRectNear(ScreenRectOnCanvas(row.layout, row.screen), row.expected);
    }
}

TEST(RectLayout, LayoutForRectInvertsComputeLocalRect)
{
    const Rect parent{10.0f, 20.0f, 400.0f, 300.0f};
    const Rect target{50.0f, 60.0f, 120.0f, 80.0f};
    // These anchors span 240 x 150 units of the parent, more than the 120 x 80 target, so the
    // layout needs a negative sizeDelta of (-120, -70). The uneven anchors and pivot make a
    // swapped axis or a dropped term show up.
    const RectLayout layout = LayoutForRect(parent, target, {0.2f, 0.0f}, {0.8f, 0.5f}, {0.25f, 1.0f});
    ExpectRectNear(ComputeLocalRect(parent, layout), target);
}

TEST(RectLayout, ChildScaleActsAboutThePivot)
{
    const Rect canvas{0.0f, 0.0f, 1280.0f, 720.0f};
    const Rect parentRect = ComputeLocalRect(canvas, {.sizeDelta = {200.0f, 100.0f}});
    // The parent covers (540, 310) to (740, 410), so doubling about its centre (640, 360) gives
    // (440, 260) to (840, 460). The child's left edge at 625 lies 15 left of that centre and lands
    // at 610. Unmap runs the other way: 660 is 20 right of the centre and comes back as 650.
    const RectFrame parent = ChildFrame(RectFrame{}, parentRect, {0.5f, 0.5f}, {2.0f, 2.0f});
    ExpectRectNear(parent.Map(parentRect), {440.0f, 260.0f, 400.0f, 200.0f});
    const Rect child = ComputeLocalRect(parentRect, {.anchoredPosition = {10.0f, 0.0f}, .sizeDelta = {50.0f, 50.0f}});
    ExpectRectNear(ChildFrame(parent, child, {0.5f, 0.5f}, {1.0f, 1.0f}).Map(child), {610.0f, 310.0f, 100.0f, 100.0f});
    EXPECT_NEAR(parent.Unmap({660.0f, 360.0f}).x, 650.0f, 1e-3f);
}

TEST(CanvasScaler, BlendsWidthAndHeightInLogSpace)
{
    struct Row
    {
        const char* name;
        CanvasScalerDesc desc;
        Vec2 screen;
        float expected;
    };
    // With a width ratio of 2 and a height ratio of 1, the even blend is the geometric mean,
    // sqrt(2), not the average 1.5. FitReference takes the smaller ratio: 800x600 gives 0.625 and
    // 0.833, hence 0.625. An empty screen yields 1, so callers can still divide by the result.
    const Row rows[] = {
        {"reference size", {}, {1280.0f, 720.0f}, 1.0f},
        {"1920x1080", {}, {1920.0f, 1080.0f}, 1.5f},
        {"twice as wide, half match", {}, {2560.0f, 720.0f}, std::sqrt(2.0f)},
        {"twice as wide, match width", {.matchWidthOrHeight = 0.0f}, {2560.0f, 720.0f}, 2.0f},
        {"twice as wide, match height", {.matchWidthOrHeight = 1.0f}, {2560.0f, 720.0f}, 1.0f},
        {"4:3, reference fits", {.mode = ScaleMode::FitReference}, {800.0f, 600.0f}, 0.625f},
        {"21:9, reference fits", {.mode = ScaleMode::FitReference}, {2560.0f, 1080.0f}, 1.5f},
        {"16:9, reference fits", {.mode = ScaleMode::FitReference}, {1920.0f, 1080.0f}, 1.5f},
        {"constant pixel size", {.mode = ScaleMode::ConstantPixelSize, .scaleFactor = 2.0f}, {1920.0f, 1080.0f}, 2.0f},
        {"no screen yet", {}, {0.0f, 0.0f}, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(CanvasScaleFactor(row.desc, row.screen), row.expected, 1e-5f);
    }
}

TEST(CanvasScaler, ScreenAndCanvasPointsRoundTrip)
{
    const Vec2 screen{1920.0f, 1080.0f};
    const Vec2 canvasPoint = ScreenToCanvas({300.0f, 100.0f}, 1.5f, screen);
    // The y axis flips before scaling: (1080 - 100) / 1.5 is 653.33.
    EXPECT_EQ(canvasPoint, Vec2(200.0f, 653.3333333f));
    // The rect has zero height so that its top edge is the point itself; any height would move the
    // returned y up the screen.
    const Rect px = CanvasToScreen({canvasPoint.x, canvasPoint.y, 0.0f, 0.0f}, 1.5f, screen);
    EXPECT_NEAR(px.x, 300.0f, 1e-3f);
    EXPECT_NEAR(px.y, 100.0f, 1e-3f);
}

} // namespace
} // namespace sf::ui
