#include "engine/render/gl/internal/ui_painter.h"

#include "engine/render/gl/internal/font_atlas.h"
#include "engine/render/gl/internal/gl_shaders.h"

#include <cstddef>
#include <tuple>
#include <utility>

namespace sf::render::gl::detail
{
namespace
{

void FloatAttribute(GLuint location, GLint components, size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

UiPainter::~UiPainter()
{
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vbo);
}

Status UiPainter::Init(ProgramCache* cache)
{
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

int UiPainter::Draw(const UiDrawList& list, const AssetCache& assets, FontAtlas& fonts, core::Vec2 screenPx,
                    const TextureLookup& texture)
{
    // Glyphs are packed as the geometry is built; should the atlas fill up and be cleared on the way, a second
    // round packs this frame's glyphs alone, so no vertex points at a stale spot.
    const UiGeometry* geometry = nullptr;
    for (int round = 0; round < 2; ++round)
    {
        const uint32_t epoch = fonts.GetEpoch();
        geometry = &m_batcher.Build(list, assets, fonts);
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry->vertices.size() * sizeof(UiVertex)),
                 geometry->vertices.data(), GL_STREAM_DRAW);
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

} // namespace sf::render::gl::detail
