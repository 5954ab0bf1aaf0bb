#pragma once
// FramePlan: the backend-independent decisions about a RenderFrame, made once so every backend (and the tests)
// agree on them: cameras sorted by depth, per camera the draws that pass its culling mask, their detail range and
// the view frustum (opaque front to back, blended back to front), per draw the lights it gets (at most the pixel light
// count, strongest first), and the shadow-casting light with its light-space matrix. Units as in render_frame.h.

#include "engine/core/math.h"
#include "engine/render/render_frame.h"

#include <cstdint>
#include <vector>

namespace sf::render
{

class AssetCache;

/// At most this many lights reach one draw, whatever the pixel light count says.
inline constexpr int kMaxLightsPerDraw = 8;

/// A draw that one camera will make.
struct PlannedDraw
{
    uint32_t drawIndex = 0; ///< Into RenderFrame::draws.
    uint8_t lightCount = 0;
    uint8_t lights[kMaxLightsPerDraw] = {}; ///< Indices into RenderFrame::lights, strongest first.
    float viewDepth = 0.0f;                 ///< Distance of the bounds centre along the camera's forward axis.
};

/// What one camera draws.
struct CameraPass
{
    uint32_t cameraIndex = 0;              ///< Into RenderFrame::cameras.
    core::Mat4 view{1.0f};                 ///< World to camera (looking along +Z).
    core::Mat4 projection{1.0f};           ///< Camera to clip, GL's -1..1 depth range.
    float aspect = 1.0f;                   ///< Viewport width / height in pixels.
    std::vector<PlannedDraw> opaque;       ///< Front to back.
    std::vector<PlannedDraw> transparent;  ///< Back to front.
    std::vector<uint32_t> particleBatches; ///< Into RenderFrame::particleBatches, layer passes the mask.
    std::vector<uint32_t> lines;           ///< Into RenderFrame::lines, layer passes the mask.
};

/// A rectangle of shadow-map texels, from (x0, y0) up to but not including (x1, y1); empty when x1 <= x0 or
/// y1 <= y0.
struct TexelRect
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const TexelRect&) const = default;
    /// The smallest rectangle holding both (either may be empty).
    TexelRect United(const TexelRect& other) const;
};

/// The directional shadow of the frame. The map covers a little more than the visible slice and moves in whole
/// steps, so that for a while it stays put and what does not move need not be drawn into it again.
struct ShadowPlan
{
    bool enabled = false;
    uint32_t lightIndex = 0;              ///< Into RenderFrame::lights.
    core::Mat4 lightViewProjection{1.0f}; ///< World to the shadow map's clip space.
    std::vector<uint32_t> casters;        ///< Into RenderFrame::draws.
    /// Names what the still casters put into the map (the map's place and their meshes and poses): while it stays
    /// the same a backend may keep their depth from an earlier frame and draw only the moving casters over it.
    uint64_t stillKey = 0;
    /// The texels the casters that are not still may darken (a texel of margin round them), for a backend that
    /// keeps the still casters' map and puts the moving ones over a copy of it: only these need copying again.
    /// Empty when nothing moves.
    TexelRect movingTexels;
};

/// All decisions for one frame.
struct FramePlan
{
    std::vector<CameraPass> passes; ///< In drawing order (ascending camera depth, ties in list order).
    ShadowPlan shadow;
};

/// Plans the frame for a target of widthPx × heightPx pixels. Draws whose mesh or material is stale are skipped.
[[nodiscard]] FramePlan PlanFrame(const RenderFrame& frame, const AssetCache& assets, int widthPx, int heightPx);

/// Projection of a camera for a viewport of the given aspect (width / height).
[[nodiscard]] core::Mat4 CameraProjection(const CameraView& camera, float aspect);

} // namespace sf::render
