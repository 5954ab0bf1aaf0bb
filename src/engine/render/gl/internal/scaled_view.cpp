#include "engine/render/gl/internal/scaled_view.h"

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
    const int w = widthPx > 0 ? widthPx : 1;
    const int h = heightPx > 0 ? heightPx : 1;
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScaledView::Upscale(GLuint outputFbo, int outputWidthPx, int outputHeightPx) const
{
    // FIXME: on llvmpipe with many threads this may make the main thread wait for the view's pixels (see
    // docs/render.md, Known limits); a full-screen quad sampling the view would tell.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, outputWidthPx, outputHeightPx, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, outputFbo);
}

} // namespace sf::render::gl::detail
