#pragma once
// A framebuffer with a colour texture and a depth buffer of one size: the window's target and the scaled 3D view.
// Needs a current GL context; main thread only.

#include <epoxy/gl.h>

namespace sf::render::gl::detail
{

/// Gives `color` (RGBA8) and `depth` (24-bit) widthPx × heightPx pixels, at least 1 × 1, and attaches both to `fbo`.
/// The three names are the caller's, made beforehand; the framebuffer binding is left at the window's.
void SizeColorDepthTarget(GLuint fbo, GLuint color, GLuint depth, int widthPx, int heightPx);

} // namespace sf::render::gl::detail
