#pragma once
// Draws the frame's 2D list: all of its triangles go up in one buffer, then one draw call a batch (see
// ui_batches.h), flat ones with a program that samples nothing, the others with their picture or the glyph atlas on
// texture unit 0. The caller sets the target, the viewport and alpha blending. Needs a current GL context; main
// thread only.

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/internal/gl_program.h"
#include "engine/render/handle.h"
#include "engine/render/ui_batches.h"

#include <epoxy/gl.h>

#include <functional>

namespace sf::render
{
class AssetCache;
class ProgramCache;
class UiDrawList;
} // namespace sf::render

namespace sf::render::gl::detail
{

class FontAtlas;

class UiPainter
{
  public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Builds the programs (through `cache` when given) and the vertex buffer; the error holds the info log.
    [[nodiscard]] Status Init(ProgramCache* cache);

    /// The GL texture of a picture, uploaded when needed.
    using TextureLookup = std::function<GLuint(TextureHandle)>;
    /// Draws `list` over a screen of `screenPx`; returns the number of draw calls.
    int Draw(const UiDrawList& list, const AssetCache& assets, FontAtlas& fonts, core::Vec2 screenPx,
             const TextureLookup& texture);

  private:
    struct Pass
    {
        Program program;
        GLint screenSize = -1;
    };
    Pass m_textured;
    Pass m_flat;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    UiBatcher m_batcher;
};

} // namespace sf::render::gl::detail
