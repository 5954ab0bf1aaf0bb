#pragma once
// Render scale: the 3D view drawn at a fraction of the window's size and scaled up to it, while the interface is
// drawn at the window's own resolution on top. A software rasteriser pays for every pixel a shader touches, so
// shading fewer pixels is the cheapest way it holds its frame rate; a GPU draws at the window's size.

#include "engine/render/frame_plan.h"

#include <cstddef>

namespace sf::render
{

struct RenderFrame;

/// What shades the pixels: a GPU, or a software rasteriser with its number of threads.
struct Rasteriser
{
    bool software = false;
    int threads = 1; ///< Of a software rasteriser; at least 1.
};

/// The threads a software rasteriser shades with: `configured` (the driver's LP_NUM_THREADS, may be null) when it is
/// a whole number from 0 to 64 (0: none of its own, the calling thread shades), else one per hardware thread, at
/// most 16 (the driver's most).
[[nodiscard]] int SoftwareRasteriserThreads(const char* configured, unsigned hardwareThreads);

/// The scale the renderer picks when the player has not chosen one (percent): on a software rasteriser the largest
/// whose pixels its threads shade within the main thread's own share of a city frame at a window of widthPx ×
/// heightPx (on the quality preset it starts on), never below core::kMinRenderScale; 100 on a GPU.
[[nodiscard]] int AutoRenderScalePercent(const Rasteriser& rasteriser, int widthPx, int heightPx);

/// The scale to draw at, 0.5..1: `settingPercent` clamped to its range, or the automatic choice when it is
/// core::kRenderScaleAuto.
[[nodiscard]] float ChooseRenderScale(int settingPercent, const Rasteriser& rasteriser, int widthPx, int heightPx);

/// One edge of the scaled view, pixels: the window's edge times the scale, rounded, at least 1.
[[nodiscard]] int ScaledEdgePx(int windowPx, float scale);

/// How many of the plan's passes, from the first, draw into the scaled view: those up to the last camera that
/// fills the screen. The passes after it (a minimap over a corner) draw at the window's resolution, over the view
/// once it is scaled up. 0 when no camera fills the screen: everything is drawn at the window's size.
[[nodiscard]] size_t ScaledPassCount(const FramePlan& plan, const RenderFrame& frame);

} // namespace sf::render
