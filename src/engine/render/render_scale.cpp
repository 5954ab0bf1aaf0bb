#include "engine/render/render_scale.h"

#include "engine/core/player_options.h"
#include "engine/render/render_frame.h"

#include <algorithm>
#include <cmath>

namespace sf::render
{
namespace
{

// Pixels of 3D view a software rasteriser shades in the city (medium preset) before its pixel work, spread over
// two rasteriser threads, outlasts the main thread's own share of the frame (bench/frame_cost, docs/render.md): a
// 1280 x 720 window gets 50 %, 800 x 600 67 %. Fewer pixels buy little more there, as the main thread then sets
// the frame; with many threads it does at any scale.
constexpr double kSoftwarePixelBudget = 640.0 * 360.0;

} // namespace

int AutoRenderScalePercent(bool softwareRasteriser, int widthPx, int heightPx)
{
    if (!softwareRasteriser)
    {
        return core::kMaxRenderScale;
    }
    const double windowPixels = static_cast<double>(std::max(widthPx, 1)) * static_cast<double>(std::max(heightPx, 1));
    // The steps a player can choose, largest first.
    for (auto step = core::kRenderScaleSteps.rbegin(); step != core::kRenderScaleSteps.rend(); ++step)
    {
        const double fraction = *step / 100.0;
        if (*step != core::kRenderScaleAuto && windowPixels * fraction * fraction <= kSoftwarePixelBudget)
        {
            return *step;
        }
    }
    return core::kMinRenderScale;
}

float ChooseRenderScale(int settingPercent, bool softwareRasteriser, int widthPx, int heightPx)
{
    const int percent = settingPercent == core::kRenderScaleAuto
                            ? AutoRenderScalePercent(softwareRasteriser, widthPx, heightPx)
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
