#include "engine/render/gl/internal/scaled_view.h"

#include "engine/render/gl/internal/color_depth_target.h"
#include "engine/render/gl/internal/screen_copy.h"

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

void ScaledView::Upscale(const ScreenCopy& copy, GLuint outputFbo, int outputWidthPx, int outputHeightPx) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
    glViewport(0, 0, outputWidthPx, outputHeightPx);
    copy.Draw(m_color, GL_LINEAR);
}

} // namespace sf::render::gl::detail
