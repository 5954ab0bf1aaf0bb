/*
 * Makes linked GL programs, from source or from a binary kept earlier, and owns their names. When
 * the cache is on, Build first tries LinkKept; failing that it compiles both stages, links them
 * and passes the result to Keep. A program binary suits only the driver that made it, so
 * OpenProgramCache hands the cache that driver's identity strings. Uniform then fills a map of
 * locations as names are asked for.
 */
#include "engine/render/gl/internal/gl_program.h"

#include "engine/render/program_cache.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace sf::render::gl::detail
{
namespace
{

// Serves shaders and programs alike. The reported length counts the terminating null and is 0 when
// there is no log, so the buffer holds at least one byte and is then cut to the characters
// written.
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

// On success the caller owns the shader and must delete it. On failure it is deleted here, after
// its log has been read, because the log goes with the object.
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

bool Linked(GLuint program)
{
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok != 0;
}

/// A program linked from the kept binary, 0 when there is none or the driver refuses it.
GLuint LinkKept(std::string_view name, const ProgramSources& sources, ProgramCache& cache)
{
    const std::optional<ProgramBinary> kept = cache.Find(name, sources);
    if (!kept)
    {
        return 0;
    }
    const GLuint program = glCreateProgram();
    // A driver that does not accept the binary reports it through the link status, so the result
    // is checked like an ordinary link.
    glProgramBinary(program, kept->format, kept->bytes.data(), static_cast<GLsizei>(kept->bytes.size()));
    if (Linked(program))
    {
        return program;
    }
    glDeleteProgram(program);
    // The cache is told of the refusal, and the 0 sends Build on to compile the sources, after
    // which Keep stores a new binary.
    cache.Refused(name, sources);
    return 0;
}

void Keep(GLuint program, const ProgramSources& sources, ProgramCache& cache)
{
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // Nothing to keep: the program itself still works and is simply compiled again next time.
    if (length <= 0)
    {
        return;
    }
    ProgramBinary binary{.format = 0, .bytes = std::string(static_cast<size_t>(length), '\0')};
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
    // The driver may write fewer bytes than it announced; the zeros left at the end must not be
    // stored as part of the binary.
    binary.bytes.resize(static_cast<size_t>(std::max(written, 0)));
    binary.format = format;
    cache.Store(sources, binary);
}

} // namespace

Program::~Program()
{
    if (m_id != 0)
    {
        glDeleteProgram(m_id);
    }
}

// The source is left with id 0, so its destructor deletes nothing and the GL name keeps a single
// owner.
Program::Program(Program&& other) noexcept : m_id(std::exchange(other.m_id, 0)), m_uniforms(std::move(other.m_uniforms))
{
}

Program& Program::operator=(Program&& other) noexcept
{
    // Without this test, assigning a program to itself would delete it and then keep the dead
    // name.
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

Result<Program> Program::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                               ProgramCache* cache)
{
    const ProgramSources sources{.vertex = vertexSource, .fragment = fragmentSource};
    const bool cached = cache != nullptr && cache->IsOn();
    if (cached)
    {
        if (const GLuint kept = LinkKept(name, sources, *cache); kept != 0)
        {
            Program program;
            program.m_id = kept;
            return program;
        }
    }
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
    // From here the id belongs to this object, so the early return after a failed link deletes the
    // program as well.
    Program program;
    program.m_id = glCreateProgram();
    glAttachShader(program.m_id, vs.Value());
    glAttachShader(program.m_id, fs.Value());
    if (cached)
    {
        // The hint takes effect at the next link, so it has to be set before glLinkProgram.
        glProgramParameteri(program.m_id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glLinkProgram(program.m_id);
    // The shaders are still attached, so GL only marks them for deletion and frees them along with
    // the program.
    glDeleteShader(vs.Value());
    glDeleteShader(fs.Value());
    if (!Linked(program.m_id))
    {
        return Error{ErrorCode::Unsupported,
                     fmt::format("shader '{}' does not link: {}", name, InfoLog(program.m_id, true))};
    }
    if (cached)
    {
        Keep(program.m_id, sources, *cache);
    }
    return program;
}

std::unique_ptr<ProgramCache> OpenProgramCache(const std::filesystem::path& folder, core::FileSystem& fs)
{
    const auto text = [](GLenum name)
    {
        // glGetString returns null on an error, and a std::string must not be built from null.
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "");
    };
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return std::make_unique<ProgramCache>(folder.empty() ? std::nullopt : std::optional(folder), fs,
                                          ProgramDriver{.vendor = text(GL_VENDOR),
                                                        .renderer = text(GL_RENDERER),
                                                        .version = text(GL_VERSION),
                                                        .binaryFormats = formats});
}

GLint Program::Uniform(const char* name)
{
    const auto it = m_uniforms.find(name);
    if (it != m_uniforms.end())
    {
        return it->second;
    }
    const GLint location = glGetUniformLocation(m_id, name);
    // A location of -1 is stored too, so a name the program does not use is asked of the driver
    // once. Linking fixed the locations, so they hold for as long as this id does.
    m_uniforms.emplace(name, location);
    return location;
}

} // namespace sf::render::gl::detail
