// Which scale the 3D view is drawn at, and which cameras draw into the scaled view.

#include "engine/core/player_options.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace sf::render
{
namespace
{

// Left at its defaults, the rasteriser counts as a GPU, and the automatic scale stays at 100 for
// it.
constexpr Rasteriser kGpu{};
constexpr Rasteriser kTwoThreads{.software = true, .threads = 2};

TEST(RenderScale, AutoShadesFewerPixelsOnASoftwareRasteriserAsTheWindowGrows)
{
    EXPECT_EQ(AutoRenderScalePercent(kGpu, 1920, 1080), 100) << "a GPU draws at the window's size";
    EXPECT_EQ(AutoRenderScalePercent(kGpu, 640, 360), 100);
    // The sizes below grow in pixel count, so comparing each scale with the one before is enough
    // to show that the share never rises.
    int last = 100;
    for (const auto& [w, h] : {std::pair{640, 360}, {800, 600}, {1280, 720}, {1920, 1080}, {3840, 2160}})
    {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const int scale = AutoRenderScalePercent(kTwoThreads, w, h);
        EXPECT_NE(std::find(core::kRenderScaleSteps.begin(), core::kRenderScaleSteps.end(), scale),
                  core::kRenderScaleSteps.end())
            << "one of the steps a player can choose";
        EXPECT_GE(scale, core::kMinRenderScale);
        EXPECT_LE(scale, last) << "a larger window never gets a larger share";
        last = scale;
    }
    EXPECT_EQ(AutoRenderScalePercent(kTwoThreads, 3840, 2160), core::kMinRenderScale)
        << "never below the smallest step";
    EXPECT_EQ(AutoRenderScalePercent(kTwoThreads, 320, 240), 100);
}

TEST(RenderScale, MoreRasteriserThreadsShadeMoreOfTheViewUntilItIsDrawnWhole)
{
    // The same window on more threads: the pixel work shrinks and the upscale stops paying for itself.
    const std::pair<int, int> rows[] = {{1, 50}, {2, 50}, {4, 67}, {6, 85}, {8, 100}, {16, 100}};
    // The window has 921,600 pixels in every row, so the thread count alone moves the result. One
    // and two threads both end at 50, the same floor to which a chosen 20 is raised further down.
    for (const auto& [threads, percent] : rows)
    {
        EXPECT_EQ(AutoRenderScalePercent({.software = true, .threads = threads}, 1280, 720), percent) << threads;
    }
}

TEST(RenderScale, TheRasterisersThreadsComeFromItsSettingOrTheMachine)
{
    // Whole numbers from 0 to 64 are taken from the setting, with 0 read as one thread. A value
    // out of range, trailing text, an empty string or no setting falls back to the machine's
    // count, here 12.
    const std::pair<const char*, int> rows[] = {{"3", 3},   {"0", 1},   {"64", 64}, {"65", 12},
                                                {"-2", 12}, {"4x", 12}, {"", 12},   {nullptr, 12}};
    for (const auto& [configured, threads] : rows)
    {
        // Streaming a null char pointer is undefined, so the unset case prints a word instead.
        EXPECT_EQ(SoftwareRasteriserThreads(configured, 12), threads) << (configured ? configured : "unset");
    }
    // The limit of 16 applies to the machine's count only: a configured "64" above keeps its 64.
    EXPECT_EQ(SoftwareRasteriserThreads(nullptr, 48), 16) << "the driver's most";
    EXPECT_EQ(SoftwareRasteriserThreads(nullptr, 0), 1) << "a machine that does not say";
}

TEST(RenderScale, TheSettingIsClampedAndZeroIsAuto)
{
    EXPECT_FLOAT_EQ(ChooseRenderScale(75, kTwoThreads, 1280, 720), 0.75f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(75, kGpu, 1280, 720), 0.75f) << "a chosen scale holds on a GPU too";
    EXPECT_FLOAT_EQ(ChooseRenderScale(20, kGpu, 1280, 720), 0.5f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(400, kTwoThreads, 1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(core::kRenderScaleAuto, kGpu, 1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(core::kRenderScaleAuto, kTwoThreads, 1280, 720),
                    static_cast<float>(AutoRenderScalePercent(kTwoThreads, 1280, 720)) / 100.0f);
    // 1280 * 0.67 is 857.6, which becomes 858 rather than being cut to 857.
    EXPECT_EQ(ScaledEdgePx(1280, 0.67f), 858);
    // Half a pixel still gives 1, so a tiny window never asks for a target without size.
    EXPECT_EQ(ScaledEdgePx(1, 0.5f), 1);
}

TEST(RenderScale, CamerasUpToTheLastFullScreenOneDrawIntoTheScaledView)
{
    const Rect full{0.0f, 0.0f, 1.0f, 1.0f};
    const Rect corner{0.8f, 0.5f, 0.185f, 0.33f};
    struct Case
    {
        const char* name;
        std::vector<Rect> viewports; ///< In drawing order.
        // How many passes, counted from the first, draw into the scaled view: the position of the
        // last full-screen camera plus one, or 0 without such a camera. In {full, corner, full}
        // the corner is included because a full-screen pass follows it.
        size_t scaled;
    };
    const Case cases[] = {
        {"the city: the view, then the minimap", {full, corner}, 1},
        {"a corner camera alone", {corner}, 0},
        {"a corner under a later full-screen overlay", {full, corner, full}, 3},
        {"no camera", {}, 0},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        RenderFrame frame;
        FramePlan plan;
        for (const Rect& viewport : row.viewports)
        {
            CameraPass pass;
            // Read before the camera is added below, so the size is the index that camera is about
            // to get: 0 for the first, 1 for the next.
            pass.cameraIndex = static_cast<uint32_t>(frame.cameras.size());
            plan.passes.push_back(pass);
            CameraView camera;
            camera.viewport = viewport;
            frame.cameras.push_back(camera);
        }
        EXPECT_EQ(ScaledPassCount(plan, frame), row.scaled);
    }
}

} // namespace
} // namespace sf::render
