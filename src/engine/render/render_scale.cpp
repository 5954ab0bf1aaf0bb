#include "engine/render/render_scale.h"

#include "engine/core/player_options.h"
#include "engine/render/render_frame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace sf::render
{
namespace
{

// Pixels of 3D view that two threads of a software rasteriser shade in the city (medium preset) before their
// pixel work outlasts the main thread's own share of the frame (bench/frame_cost, docs/render.md): a 1280 x 720
// window gets 50 % on two threads, 800 x 600 67 %. More threads shade more in the same time; with eight or more a
// 1280 x 720 view is drawn whole, since the main thread sets the frame at any scale and the upscale only adds to it.
constexpr double kPixelBudgetOfTwoThreads = 640.0 * 360.0;
constexpr int kMostRasteriserThreads = 16;

} // namespace

int SoftwareRasteriserThreads(const char* configured, unsigned hardwareThreads)
{
    if (configured != nullptr)
    {
        int value = 0;
        const std::string_view text(configured);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && value >= 0 && value <= 64)
        {
            return std::max(value, 1);
        }
    }
    return std::clamp(static_cast<int>(hardwareThreads), 1, kMostRasteriserThreads);
}

int AutoRenderScalePercent(const Rasteriser& rasteriser, int widthPx, int heightPx)
{
    if (!rasteriser.software)
    {
        return core::kMaxRenderScale;
    }
    const double budget = kPixelBudgetOfTwoThreads * std::max(rasteriser.threads, 1) / 2.0;
    const double windowPixels = static_cast<double>(std::max(widthPx, 1)) * static_cast<double>(std::max(heightPx, 1));
    // The steps a player can choose, largest first.
    for (auto step = core::kRenderScaleSteps.rbegin(); step != core::kRenderScaleSteps.rend(); ++step)
    {
        const double fraction = *step / 100.0;
        if (*step != core::kRenderScaleAuto && windowPixels * fraction * fraction <= budget)
        {
            return *step;
        }
    }
    return core::kMinRenderScale;
}

float ChooseRenderScale(int settingPercent, const Rasteriser& rasteriser, int widthPx, int heightPx)
{
    const int percent = settingPercent == core::kRenderScaleAuto
                            ? AutoRenderScalePercent(rasteriser, widthPx, heightPx)
                            : std::clamp(settingPercent, core::kMinRenderScale, core::kMaxRenderScale);
    return static_cast<float>(percent) / 100.0f;
}

int ScaledEdgePx(int windowPx, float scale)
{
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(windowPx) * scale)));
}

size_t ScaledPassCount(const FramePlan& plan, const RenderFrame& frame)
{
    size_t count = 0;
    for (size_t i = 0; i < plan.passes.size(); ++i)
    {
        const Rect& v = frame.cameras[plan.passes[i].cameraIndex].viewport;
        if (v.x <= 0.01f && v.y <= 0.01f && v.width >= 0.99f && v.height >= 0.99f)
        {
            count = i + 1;
        }
    }
    return count;
}

} // namespace sf::render
