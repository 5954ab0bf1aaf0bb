/*
 * Plans each frame at the current target size and keeps just the latest plan and UI item count,
 * each Draw overwriting the last, while the frame counter keeps growing.
 */
#include "engine/render/null_backend.h"

#include "engine/render/render_frame.h"

#include <algorithm>

namespace sf::render
{

void NullBackend::Draw(const RenderFrame& frame, AssetCache& assets)
{
    m_lastPlan = PlanFrame(frame, assets, m_width, m_height);
    m_lastUiItems = frame.ui.GetItems().size();
    ++m_frames;
}

Result<Image> NullBackend::ReadPixels()
{
    return Error{ErrorCode::Unsupported, "the null renderer keeps no pixels: run with a window or offscreen GL"};
}

void NullBackend::SetTargetSize(int widthPx, int heightPx)
{
    m_width = std::max(widthPx, 1);
    m_height = std::max(heightPx, 1);
}

} // namespace sf::render
