/*
 * Turns a 2D draw list into GL draw calls, keeping the leading items that stand still in an
 * off-screen picture. For each frame Draw asks the still layer how many items are kept and whether
 * the picture must be repainted, then copies it and draws the remaining items on top. Both the
 * picture and the window go through DrawItems, which shares one batcher and one vertex buffer, so
 * each call finishes with its geometry before the next builds anew. Init must succeed before the
 * first Draw.
 */
#include "engine/render/gl/internal/ui_painter.h"

#include "engine/render/gl/internal/font_atlas.h"
#include "engine/render/gl/internal/gl_shaders.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>

namespace sf::render::gl::detail
{
namespace
{

// GL records the buffer bound to GL_ARRAY_BUFFER together with the pointer, in the bound vertex
// array. Both must therefore be bound before this is called; offset counts bytes into UiVertex.
void FloatAttribute(GLuint location, GLint components, size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

// GL ignores the name 0, so objects that were never made need no check here.
UiPainter::~UiPainter()
{
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vbo);
    glDeleteFramebuffers(1, &m_stillFbo);
    glDeleteTextures(1, &m_stillTexture);
}

Status UiPainter::Init(ProgramCache* cache)
{
    if (Status copy = m_copy.Init(cache); !copy)
    {
        return copy;
    }
    // Both programs share the vertex shader and so the vertex layout; only the fragment shader
    // differs.
    for (auto [pass, name, fragment] :
         {std::tuple{&m_textured, "ui", kUiFragment}, std::tuple{&m_flat, "ui flat", kUiFlatFragment}})
    {
        Result<Program> built = Program::Build(name, kUiVertex, fragment, cache);
        if (!built)
        {
            return built.GetError();
        }
        pass->program = std::move(built.Value());
        pass->screenSize = pass->program.Uniform("uScreenSize");
        glUseProgram(pass->program.GetId());
        // A uniform's value stays with its program, so texture unit 0 is set once here and not per
        // draw.
        glUniform1i(pass->program.Uniform("uTexture"), 0);
    }
    glUseProgram(0);

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    FloatAttribute(kAttrPosition, 2, offsetof(UiVertex, position));
    FloatAttribute(kAttrUv, 2, offsetof(UiVertex, uv));
    FloatAttribute(kAttrColor, 4, offsetof(UiVertex, color));
    glBindVertexArray(0);
    return Ok{};
}

// With 10 items of which 6 are kept, items 0 to 5 come from the picture and 6 to 9 are drawn over
// it each frame. Without a remake the picture is copied as it stands, so the plan has to ask for
// one whenever its size or content is out of date.
int UiPainter::Draw(const UiDrawList& list, const AssetCache& assets, FontAtlas& fonts, const Target& target,
                    const TextureLookup& texture)
{
    const UiStillPlan plan = m_still.Next(list, assets, target.sizePx);
    if (plan.keptItems == 0)
    {
        SizeStill(0, 0);
        return DrawItems(list, assets, fonts, target.sizePx, texture, 0, SIZE_MAX);
    }
    int calls = 0;
    if (plan.remake)
    {
        SizeStill(static_cast<int>(target.sizePx.x), static_cast<int>(target.sizePx.y));
        glBindFramebuffer(GL_FRAMEBUFFER, m_stillFbo);
        // The kept items cover every pixel; cleared as the window's target is, so the picture is the same.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        calls += DrawItems(list, assets, fonts, target.sizePx, texture, 0, plan.keptItems);
        // The copy and the remaining items belong on the caller's target. The viewport needs no
        // change, since the picture has the target's size.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    }
    // Pixel for pixel, without blending: the picture is opaque.
    m_copy.Draw(m_stillTexture);
    // The copy switched blending off, and the items above the picture need it again.
    glEnable(GL_BLEND);
    // The 1 counts the copy's own draw call.
    return calls + 1 + DrawItems(list, assets, fonts, target.sizePx, texture, plan.keptItems, SIZE_MAX);
}

int UiPainter::DrawItems(const UiDrawList& list, const AssetCache& assets, FontAtlas& fonts, core::Vec2 screenPx,
                         const TextureLookup& texture, size_t first, size_t end)
{
    // Glyphs are packed as the geometry is built; should the atlas fill up and be cleared on the way, a second
    // round packs this frame's glyphs alone, so no vertex points at a stale spot.
    const UiGeometry* geometry = nullptr;
    for (int round = 0; round < 2; ++round)
    {
        const uint32_t epoch = fonts.GetEpoch();
        geometry = &m_batcher.Build(list, assets, fonts, first, end);
        // An unchanged epoch means no clear happened during the build, so the glyph coordinates in
        // the vertices still hold.
        if (fonts.GetEpoch() == epoch)
        {
            break;
        }
    }
    if (geometry->batches.empty())
    {
        return 0;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Replaces the whole store, so vertices of an earlier call that the GPU may still be reading
    // are not overwritten.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry->vertices.size() * sizeof(UiVertex)),
                 geometry->vertices.data(), GL_STREAM_DRAW);
    // Starts null, so the first batch always selects its program and sets the screen size,
    // whatever program was in use before. Later batches switch only when the pass changes, which
    // keeps the list's order.
    const Pass* bound = nullptr;
    for (const UiBatch& batch : geometry->batches)
    {
        const Pass* pass = batch.kind == UiBatchKind::Flat ? &m_flat : &m_textured;
        if (pass != bound)
        {
            glUseProgram(pass->program.GetId());
            glUniform2f(pass->screenSize, screenPx.x, screenPx.y);
            bound = pass;
        }
        if (batch.kind != UiBatchKind::Flat)
        {
            glBindTexture(GL_TEXTURE_2D,
                          batch.kind == UiBatchKind::Glyphs ? fonts.GetTexture() : texture(batch.texture));
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex), static_cast<GLsizei>(batch.vertexCount));
    }
    glBindVertexArray(0);
    return static_cast<int>(geometry->batches.size());
}

// Sizes start at 0 × 0, so a painter that never keeps a picture returns here without making any GL
// object. After a resize the pixels are undefined until Draw clears and repaints them.
void UiPainter::SizeStill(int widthPx, int heightPx)
{
    if (widthPx == m_stillWidth && heightPx == m_stillHeight)
    {
        return;
    }
    if (m_stillFbo == 0)
    {
        glGenFramebuffers(1, &m_stillFbo);
        glGenTextures(1, &m_stillTexture);
    }
    m_stillWidth = widthPx;
    m_stillHeight = heightPx;
    // A 1 × 1 store while no picture is kept: the city's HUD never holds one.
    glBindTexture(GL_TEXTURE_2D, m_stillTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(widthPx, 1), std::max(heightPx, 1), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The caller's framebuffer is put back afterwards: when nothing is kept, Draw goes straight on
    // to DrawItems without binding the target again.
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_stillFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_stillTexture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}

} // namespace sf::render::gl::detail
