#pragma once
// The interface every drawing backend implements: the GL 3.3 backend (sf_render_gl, used by the app) and the
// null backend (tests, headless runs). A backend draws a RenderFrame into its target and can read the result
// back as an image. Main thread only (the thread that owns the GL context).

#include "engine/core/result.h"
#include "engine/render/image.h"

namespace sf::render
{

class AssetCache;
struct RenderFrame;

/// Draws frames.
class RenderBackend
{
  public:
    /// Releases the backend's resources (GPU objects with the context still current).
    virtual ~RenderBackend() = default;

    /// Draws the frame into the target (the window's back buffer or the offscreen image). A backend that keeps its own
    /// copy of a mesh (a GPU buffer) releases the cache's (AssetCache::ReleaseMeshGeometry).
    virtual void Draw(const RenderFrame& frame, AssetCache& assets) = 0;
    /// The last drawn frame as an image (top row first); Unsupported when the backend keeps no pixels.
    [[nodiscard]] virtual Result<Image> ReadPixels() = 0;
    /// Resizes the target, pixels (the window size changed, or a screenshot size).
    virtual void SetTargetSize(int widthPx, int heightPx) = 0;
    /// Current target width, pixels.
    virtual int GetTargetWidth() const = 0;
    /// Current target height, pixels.
    virtual int GetTargetHeight() const = 0;
};

} // namespace sf::render
