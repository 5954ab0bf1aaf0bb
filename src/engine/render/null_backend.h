#pragma once
// NullBackend: draws nothing, records what it was asked to draw (through the same FramePlan as the GL backend),
// so headless tests can check which cameras drew which objects with which lights. Main thread only.

#include "engine/render/frame_plan.h"
#include "engine/render/render_backend.h"

#include <cstdint>

namespace sf::render
{

/// Records frames instead of drawing them.
class NullBackend final : public RenderBackend
{
  public:
    /// A recorder for a target of that size.
    explicit NullBackend(int widthPx = 1280, int heightPx = 720) : m_width(widthPx), m_height(heightPx) {}

    /// Plans the frame as the GL backend would and keeps the plan.
    void Draw(const RenderFrame& frame, AssetCache& assets) override;
    /// Always Unsupported: there are no pixels.
    [[nodiscard]] Result<Image> ReadPixels() override;
    /// Sizes below one pixel become one.
    void SetTargetSize(int widthPx, int heightPx) override;
    int GetTargetWidth() const override { return m_width; }
    int GetTargetHeight() const override { return m_height; }

    /// Frames drawn so far.
    uint64_t GetFrameCount() const { return m_frames; }
    /// The plan of the last frame.
    const FramePlan& GetLastPlan() const { return m_lastPlan; }
    /// UI items (quads and texts) of the last frame.
    size_t GetLastUiItemCount() const { return m_lastUiItems; }

  private:
    int m_width;
    int m_height;
    uint64_t m_frames = 0;
    FramePlan m_lastPlan;
    size_t m_lastUiItems = 0;
};

} // namespace sf::render
