#include "engine/render/gl/internal/scaled_view.h"

#include "engine/render/gl/internal/color_depth_target.h"

namespace sf::render::gl::detail
{

ScaledView::~ScaledView()
{
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteTextures(1, &m_color);
    glDeleteRenderbuffers(1, &m_depth);
}

void ScaledView::Resize(int widthPx, int heightPx)
{
    if (widthPx == m_width && heightPx == m_height)
    {
        return;
    }
    if (m_fbo == 0)
    {
        glGenFramebuffers(1, &m_fbo);
        glGenTextures(1, &m_color);
        glGenRenderbuffers(1, &m_depth);
    }
    m_width = widthPx;
    m_height = heightPx;
    // A 1 × 1 store when unused, so a view at full scale holds no second copy of the window's pixels.
    SizeColorDepthTarget(m_fbo, m_color, m_depth, widthPx, heightPx);
}

void ScaledView::Upscale(GLuint outputFbo, int outputWidthPx, int outputHeightPx) const
{
    // FIXME: llvmpipe finishes drawing the view before anything reads it, so the main thread waits here for the
    // whole 3D view (a full-screen triangle sampling it waits just the same; docs/render.md, Known limits).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, outputWidthPx, outputHeightPx, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
}

} // namespace sf::render::gl::detail
