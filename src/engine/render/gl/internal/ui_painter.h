#pragma once
// Draws the frame's 2D list: all of its triangles go up in one buffer, then one draw call a batch (see
// ui_batches.h), flat ones with a program that samples nothing, the others with their picture or the glyph atlas on
// texture unit 0. What of the list stands still over an opaque backdrop is painted once into a picture of the
// screen's size and copied from there (ui_still_layer.h). The caller binds the target, sets the viewport to the
// whole of it and alpha blending. Needs a current GL context; main thread only.

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/internal/gl_program.h"
#include "engine/render/gl/internal/screen_copy.h"
#include "engine/render/handle.h"
#include "engine/render/ui_batches.h"
#include "engine/render/ui_still_layer.h"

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
    /// Where the list is drawn: the bound framebuffer and its size.
    struct Target
    {
        GLuint framebuffer = 0;
        core::Vec2 sizePx{0.0f};
    };
    /// Draws `list` over `target`; returns the number of draw calls.
    int Draw(const UiDrawList& list, const AssetCache& assets, FontAtlas& fonts, const Target& target,
             const TextureLookup& texture);

  private:
    struct Pass
    {
        Program program;
        GLint screenSize = -1;
    };
    /// Draws the items [first, end) of `list`; returns the number of draw calls.
    int DrawItems(const UiDrawList& list, const AssetCache& assets, FontAtlas& fonts, core::Vec2 screenPx,
                  const TextureLookup& texture, size_t first, size_t end);
    /// Gives the kept picture the target's size (nothing at 0 × 0).
    void SizeStill(int widthPx, int heightPx);

    Pass m_textured;
    Pass m_flat;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    UiBatcher m_batcher;
    ScreenCopy m_copy; // draws the kept picture
    UiStillLayer m_still;
    GLuint m_stillFbo = 0;
    GLuint m_stillTexture = 0;
    int m_stillWidth = 0;
    int m_stillHeight = 0;
};

} // namespace sf::render::gl::detail
