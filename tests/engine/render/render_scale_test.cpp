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

TEST(RenderScale, AutoShadesFewerPixelsOnASoftwareRasteriserAsTheWindowGrows)
{
    EXPECT_EQ(AutoRenderScalePercent(false, 1920, 1080), 100) << "a GPU draws at the window's size";
    EXPECT_EQ(AutoRenderScalePercent(false, 640, 360), 100);
    int last = 100;
    for (const auto& [w, h] : {std::pair{640, 360}, {800, 600}, {1280, 720}, {1920, 1080}, {3840, 2160}})
    {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const int scale = AutoRenderScalePercent(true, w, h);
        EXPECT_NE(std::find(core::kRenderScaleSteps.begin(), core::kRenderScaleSteps.end(), scale),
                  core::kRenderScaleSteps.end())
            << "one of the steps a player can choose";
        EXPECT_GE(scale, core::kMinRenderScale);
        EXPECT_LE(scale, last) << "a larger window never gets a larger share";
        last = scale;
    }
    EXPECT_EQ(AutoRenderScalePercent(true, 3840, 2160), core::kMinRenderScale) << "never below the smallest step";
    EXPECT_EQ(AutoRenderScalePercent(true, 320, 240), 100);
}

TEST(RenderScale, TheSettingIsClampedAndZeroIsAuto)
{
    EXPECT_FLOAT_EQ(ChooseRenderScale(75, true, 1280, 720), 0.75f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(75, false, 1280, 720), 0.75f) << "a chosen scale holds on a GPU too";
    EXPECT_FLOAT_EQ(ChooseRenderScale(20, false, 1280, 720), 0.5f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(400, true, 1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(core::kRenderScaleAuto, false, 1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(ChooseRenderScale(core::kRenderScaleAuto, true, 1280, 720),
                    static_cast<float>(AutoRenderScalePercent(true, 1280, 720)) / 100.0f);
    EXPECT_EQ(ScaledEdgePx(1280, 0.67f), 858);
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
