#pragma once
// The colour + depth target the 3D view is drawn into when the render scale is below 1, and its way up to the
// window's size: one linear-filtered blit, so the upscale costs a software rasteriser a single pass over the window's
// pixels. Needs a current GL context; main thread only.

#include <epoxy/gl.h>

namespace sf::render::gl::detail
{

class ScaledView
{
  public:
    ScaledView() = default;
    ~ScaledView();
    ScaledView(const ScaledView&) = delete;
    ScaledView& operator=(const ScaledView&) = delete;

    /// Gives the target widthPx × heightPx pixels, made on first use; 0 × 0 frees its storage (scale 1).
    void Resize(int widthPx, int heightPx);
    /// True while it has storage, i.e. the 3D view is drawn at a lower resolution.
    bool IsActive() const { return m_width > 0; }
    GLuint GetFramebuffer() const { return m_fbo; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    /// Scales the view up over the whole of `outputFbo` (outputWidthPx × outputHeightPx) and leaves that bound.
    void Upscale(GLuint outputFbo, int outputWidthPx, int outputHeightPx) const;

  private:
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace sf::render::gl::detail
