/*
 * Respecifies the storage of an existing texture and renderbuffer and attaches both to a
 * framebuffer, so the same call serves the first sizing and a later resize.
 */
#include "engine/render/gl/internal/color_depth_target.h"

#include <algorithm>

namespace sf::render::gl::detail
{

void SizeColorDepthTarget(GLuint fbo, GLuint color, GLuint depth, int widthPx, int heightPx)
{
    // A width of 0 or less becomes 1, since an attachment without pixels would leave the
    // framebuffer incomplete.
    const int w = std::max(widthPx, 1);
    const int h = std::max(heightPx, 1);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Read by blits, which filter as they are asked; no mipmaps to wait for.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace sf::render::gl::detail
