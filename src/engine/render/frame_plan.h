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
