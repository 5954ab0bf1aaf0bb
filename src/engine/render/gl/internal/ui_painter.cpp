#include "engine/render/gl/internal/ui_painter.h"

#include "engine/render/gl/internal/font_atlas.h"
#include "engine/render/gl/internal/gl_shaders.h"

#include <cstddef>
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
    Result<Program> built = Program::Build("ui", kUiVertex, kUiFragment, cache);
    if (!built)
    {
        return built.GetError();
    }
    m_program = std::move(built.Value());
    m_screenSize = m_program.Uniform("uScreenSize");
    glUseProgram(m_program.GetId());
    glUniform1i(m_program.Uniform("uTexture"), 0);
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
    for (int round = 0; round < 2; ++round)
    {
        const uint32_t epoch = fonts.GetEpoch();
        BuildUiGeometry(list, assets, fonts, &m_geometry);
        if (fonts.GetEpoch() == epoch)
        {
            break;
        }
    }
    if (m_geometry.batches.empty())
    {
        return 0;
    }
    glUseProgram(m_program.GetId());
    glUniform2f(m_screenSize, screenPx.x, screenPx.y);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const std::vector<UiVertex>& vertices = m_geometry.vertices;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& batch : m_geometry.batches)
    {
        glBindTexture(GL_TEXTURE_2D, batch.texture.IsNull() ? fonts.GetTexture() : texture(batch.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex), static_cast<GLsizei>(batch.vertexCount));
    }
    glBindVertexArray(0);
    return static_cast<int>(m_geometry.batches.size());
}

} // namespace sf::render::gl::detail
