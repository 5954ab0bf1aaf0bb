#pragma once
// Render scale: the 3D view drawn at a fraction of the window's size and scaled up to it, while the interface is
// drawn at the window's own resolution on top. A software rasteriser pays for every pixel a shader touches, so
// shading fewer pixels is the cheapest way it holds its frame rate; a GPU draws at the window's size.

#include "engine/render/frame_plan.h"

#include <cstddef>

namespace sf::render
{

struct RenderFrame;

/// The scale the renderer picks when the player has not chosen one (percent): on a software rasteriser the largest
/// whose pixels it shades within a 60 frames a second budget in the city at a window of widthPx × heightPx (on the
/// quality preset it starts on), never below core::kMinRenderScale; 100 on a GPU.
[[nodiscard]] int AutoRenderScalePercent(bool softwareRasteriser, int widthPx, int heightPx);

/// The scale to draw at, 0.5..1: `settingPercent` clamped to its range, or the automatic choice when it is
/// core::kRenderScaleAuto.
[[nodiscard]] float ChooseRenderScale(int settingPercent, bool softwareRasteriser, int widthPx, int heightPx);

/// One edge of the scaled view, pixels: the window's edge times the scale, rounded, at least 1.
[[nodiscard]] int ScaledEdgePx(int windowPx, float scale);

/// How many of the plan's passes, from the first, draw into the scaled view: those up to the last camera that
/// fills the screen. The passes after it (a minimap over a corner) draw at the window's resolution, over the view
/// once it is scaled up. 0 when no camera fills the screen: everything is drawn at the window's size.
[[nodiscard]] size_t ScaledPassCount(const FramePlan& plan, const RenderFrame& frame);

} // namespace sf::render
