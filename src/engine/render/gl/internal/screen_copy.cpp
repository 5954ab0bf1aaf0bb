/*
 * Holds the shader pair and GL state for drawing one texture over the bound target. Init must
 * succeed before Draw, which uses the program and vertex array made there. No vertex buffer is
 * involved: the vertex shader derives each corner from gl_VertexID.
 */
#include "engine/render/gl/internal/screen_copy.h"

#include <utility>

namespace sf::render::gl::detail
{
namespace
{

// One triangle past the viewport's corners, its texture coordinates 0..1 over the viewport.
const char* const kCopyVertex = R"(#version 330 core
out vec2 vUv;
void main()
{
    vUv = vec2(float((gl_VertexID & 1) << 1), float(gl_VertexID & 2));
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(#version 330 core
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uTexture;
void main() { oColor = texture(uTexture, vUv); }
)";

} // namespace

ScreenCopy::~ScreenCopy()
{
    glDeleteVertexArrays(1, &m_vao);
}

// On a failed build it returns before a program is stored or the vertex array is made.
Status ScreenCopy::Init(ProgramCache* cache)
{
    Result<Program> built = Program::Build("screen copy", kCopyVertex, kCopyFragment, cache);
    if (!built)
    {
        return built.GetError();
    }
    m_program = std::move(built.Value());
    glUseProgram(m_program.GetId());
    glUniform1i(m_program.Uniform("uTexture"), 0);
    glUseProgram(0);
    // The core profile draws only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &m_vao);
    return Ok{};
}

void ScreenCopy::Draw(GLuint texture) const
{
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(m_program.GetId());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, so a texture with only level 0 would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindVertexArray(m_vao);
    // Ids 0, 1, 2 give the corners (-1,-1), (3,-1), (-1,3); clipping leaves exactly the viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace sf::render::gl::detail
