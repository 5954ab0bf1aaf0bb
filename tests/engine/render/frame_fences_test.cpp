// Which frames end with a fence: every one in a window; offscreen, once the frames since the last fence hold enough
// triangles or are enough in number, so a still menu does not wake the rasteriser each frame and a 3D view does.

#include "engine/render/frame_fences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sf::render
{
namespace
{

struct FenceCase
{
    const char* name;
    bool everyFrame;
    std::vector<int64_t> triangles; ///< drawn by each frame in turn
    std::vector<int> fencedFrames;  ///< the frames (from 1) that end with a fence
};

std::vector<int64_t> Frames(int count, int64_t triangles)
{
    return std::vector<int64_t>(static_cast<size_t>(count), triangles);
}

class FrameFencesTest : public testing::TestWithParam<FenceCase>
{
};

TEST_P(FrameFencesTest, FencesTheFramesThatFillTheBudget)
{
    const FenceCase& c = GetParam();
    FrameFences fences(c.everyFrame);
    std::vector<int> fenced;
    for (size_t i = 0; i < c.triangles.size(); ++i)
    {
        if (fences.EndFrame(c.triangles[i]))
        {
            fenced.push_back(static_cast<int>(i) + 1);
        }
    }
    EXPECT_EQ(fenced, c.fencedFrames);
}

constexpr int64_t kBudget = FrameFences::kTrianglesInFlight;
constexpr int kFrames = FrameFences::kFramesInFlight;

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameFencesTest,
    testing::Values(FenceCase{"WindowStillMenu", true, Frames(4, 0), {1, 2, 3, 4}},
                    FenceCase{"WindowCity", true, Frames(3, 100'000), {1, 2, 3}},
                    FenceCase{"OffscreenStillMenu", false, Frames(2 * kFrames + 1, 0), {kFrames, 2 * kFrames}},
                    FenceCase{"OffscreenCity", false, Frames(3, kBudget), {1, 2, 3}},
                    FenceCase{"OffscreenSmallViewAddsUp", false, Frames(7, kBudget / 3 + 1), {3, 6}},
                    FenceCase{"OffscreenViewAfterMenu", false, {0, 0, kBudget - 1, 1, 0, kBudget}, {4, 6}},
                    FenceCase{"OffscreenTriangleShortOfBudget", false, {kBudget - 1}, {}}),
    [](const testing::TestParamInfo<FenceCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace sf::render
