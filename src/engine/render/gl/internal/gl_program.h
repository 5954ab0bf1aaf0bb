#pragma once
// A linked GL program with its uniform locations looked up once by name. Building returns a Result whose message
// carries the program's name and the compiler's or linker's info log; with a ProgramCache it links the kept binary
// when there is one and keeps what it compiled. Needs a current GL context.

#include "engine/core/result.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sf::core
{
class FileSystem;
}

namespace sf::render
{
class ProgramCache;
}

namespace sf::render::gl::detail
{

class Program
{
  public:
    Program() = default;
    ~Program();
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Compiles and links, or links the binary `cache` keeps of these sources; keeps what it compiled in `cache`.
    /// The error names the program and holds the info log.
    [[nodiscard]] static Result<Program> Build(std::string_view name, const char* vertexSource,
                                               const char* fragmentSource, ProgramCache* cache = nullptr);

    GLuint GetId() const { return m_id; }
    /// Location of a uniform (-1 when the program does not use it; GL ignores writes to -1).
    GLint Uniform(const char* name);

  private:
    GLuint m_id = 0;
    std::unordered_map<std::string, GLint> m_uniforms;
};

/// The cache of this context's driver (named by its vendor, renderer and version) in `folder`; off when `folder` is
/// empty or the driver offers no binary formats.
[[nodiscard]] std::unique_ptr<ProgramCache> OpenProgramCache(const std::filesystem::path& folder, core::FileSystem& fs);

} // namespace sf::render::gl::detail
