#include "engine/render/gl/internal/gl_program.h"

#include <fmt/format.h>

#include <utility>

namespace sf::render::gl::detail
{
namespace
{

std::string InfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    isProgram ? glGetProgramInfoLog(object, length, &written, log.data())
              : glGetShaderInfoLog(object, length, &written, log.data());
    log.resize(static_cast<size_t>(written));
    // One line for the log: the driver separates messages with newlines.
    for (char& c : log)
    {
        if (c == '\n')
        {
            c = ' ';
        }
    }
    return log;
}

Result<GLuint> Compile(std::string_view name, GLenum stage, const char* source)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0)
    {
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        return Error{ErrorCode::Unsupported, fmt::format("shader '{}' ({}) does not compile: {}", name,
                                                         stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log)};
    }
    return shader;
}

} // namespace

Program::~Program()
{
    if (m_id != 0)
    {
        glDeleteProgram(m_id);
    }
}

Program::Program(Program&& other) noexcept : m_id(std::exchange(other.m_id, 0)), m_uniforms(std::move(other.m_uniforms))
{
}

Program& Program::operator=(Program&& other) noexcept
{
    if (this != &other)
    {
        if (m_id != 0)
        {
            glDeleteProgram(m_id);
        }
        m_id = std::exchange(other.m_id, 0);
        m_uniforms = std::move(other.m_uniforms);
    }
    return *this;
}

Result<Program> Program::Build(std::string_view name, const char* vertexSource, const char* fragmentSource)
{
    Result<GLuint> vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    if (!vs)
    {
        return vs.GetError();
    }
    Result<GLuint> fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs)
    {
        glDeleteShader(vs.Value());
        return fs.GetError();
    }
    Program program;
    program.m_id = glCreateProgram();
    glAttachShader(program.m_id, vs.Value());
    glAttachShader(program.m_id, fs.Value());
    glLinkProgram(program.m_id);
    glDeleteShader(vs.Value());
    glDeleteShader(fs.Value());
    GLint ok = 0;
    glGetProgramiv(program.m_id, GL_LINK_STATUS, &ok);
    if (ok == 0)
    {
        return Error{ErrorCode::Unsupported,
                     fmt::format("shader '{}' does not link: {}", name, InfoLog(program.m_id, true))};
    }
    return program;
}

GLint Program::Uniform(const char* name)
{
    const auto it = m_uniforms.find(name);
    if (it != m_uniforms.end())
    {
        return it->second;
    }
    const GLint location = glGetUniformLocation(m_id, name);
    m_uniforms.emplace(name, location);
    return location;
}

} // namespace sf::render::gl::detail
