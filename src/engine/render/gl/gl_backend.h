#pragma once
// GlBackend: draws RenderFrames with OpenGL 3.3 core (through libepoxy) into an offscreen colour + depth target of
// the requested size, then (when presenting) copies it to the window's back buffer; on a software rasteriser
// (llvmpipe, softpipe) a presenting backend draws straight into the back buffer instead, as the copy would stall.
// At a render scale below 1 the full-screen cameras draw into a smaller target first, which one linear blit scales up
// to the target before the cameras over a part of the screen and the UI are drawn at its own resolution.
// It owns the GPU copies of the AssetCache's meshes and textures, made on first use and dropped when their asset
// goes. Text comes from a TrueType font rasterised into a glyph atlas. Create it with the GL context current; main
// thread only.

#include "engine/core/result.h"
#include "engine/render/render_backend.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace sf::render::gl
{

/// Settings of the backend.
struct GlBackendDesc
{
    int widthPx = 1280;
    int heightPx = 720;
    bool present = true; ///< Copy each frame to the default framebuffer (a window); off for pure offscreen use.
    /// Every frame is shown (a visible window), so each ends with a fence; off, the light frames go to the
    /// rasteriser a few at a time (FrameFences).
    bool framesShown = true;
    /// Free the cache's vertices and indices of each mesh once it is on the GPU (AssetCache::ReleaseMeshGeometry):
    /// for the one backend that draws a cache for its whole life (the game's window). Another backend on the same
    /// cache would then find nothing to upload.
    bool releaseMeshCopies = false;
    /// The same for the pixels of each texture once it is on the GPU (AssetCache::ReleaseTexturePixels): a large
    /// picture (the city's map) then lives in the driver's memory only. The GPU copy is made again only when the
    /// texture changes (UpdateTexture).
    bool releaseTextureCopies = false;
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string italicFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"; ///< Slanted regular if missing.
    std::string boldItalicFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
    int glyphAtlasSizePx = 2048;
    int msaaSamples = 0; ///< Antialiasing of the 3D view: 0 off, else 2..8 (capped by the driver).
    /// Where linked shader programs are kept between runs; empty: they are compiled at every start.
    std::filesystem::path programCacheFolder{};
};

/// Counters of the last frame, for the overlay and the benchmark.
struct GlFrameStats
{
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int particles = 0;
    int viewWidthPx = 0; ///< Size of the 3D view drawn (the target's, or smaller at a render scale below 1).
    int viewHeightPx = 0;
};

/// The OpenGL 3.3 backend.
class GlBackend final : public RenderBackend
{
  public:
    /// Builds the programs (linking those kept in the program cache folder), the shadow map and the target; the
    /// glyph atlas comes with the first glyph. Needs a current GL 3.3 core context; fails with Unsupported naming
    /// what is missing (GL version, a shader's info log) or NotFound for a font file that cannot be read.
    [[nodiscard]] static Result<std::unique_ptr<GlBackend>> Create(const GlBackendDesc& desc = {});
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    /// Draws shadow map, cameras by depth, then the 2D list; copies to the window when presenting.
    void Draw(const RenderFrame& frame, AssetCache& assets) override;
    /// The last frame's pixels (top row first), read from the offscreen target (the back buffer when drawing
    /// straight into the window: call it before swapping).
    [[nodiscard]] Result<Image> ReadPixels() override;
    /// Reallocates the offscreen target (call on window resize).
    void SetTargetSize(int widthPx, int heightPx) override;
    /// Draws the full-screen cameras at `scale` (0.25..1, clamped) of the target's size along each edge and scales
    /// them up to it, linearly filtered; the cameras drawn after the last full-screen one and the UI keep the
    /// target's resolution. 1 draws straight into the target as without a scale.
    void SetRenderScale(float scale);
    /// The render scale the backend draws at.
    float GetRenderScale() const;
    int GetTargetWidth() const override;
    int GetTargetHeight() const override;

    /// Width of a one-line UTF-8 string in pixels at that font size and face (for the UI's text layout).
    float MeasureText(std::string_view utf8, float sizePx, bool bold, bool italic = false);
    /// Baseline-to-baseline distance of the font at that size, pixels.
    float GetLineHeight(float sizePx, bool bold);

    /// True when the GL draws on the CPU (llvmpipe, softpipe): every pixel a shader touches costs main-machine time.
    bool IsSoftwareRasteriser() const;

    /// Counters of the last Draw.
    const GlFrameStats& GetLastFrameStats() const;

  private:
    struct State;
    explicit GlBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace sf::render::gl
