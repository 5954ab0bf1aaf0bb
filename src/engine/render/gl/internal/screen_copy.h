#pragma once
// Draws a texture over the whole viewport as one triangle, pixel for pixel (the UI's kept picture). Needs a current GL
// context; main thread only.

#include "engine/core/result.h"
#include "engine/render/gl/internal/gl_program.h"

#include <epoxy/gl.h>

namespace sf::render
{
class ProgramCache;
}

namespace sf::render::gl::detail
{

class ScreenCopy
{
  public:
    ScreenCopy() = default;
    ~ScreenCopy();
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;

    /// Builds the program (through `cache` when given); the error holds the info log.
    [[nodiscard]] Status Init(ProgramCache* cache);

    /// Draws `texture` (bound to unit 0, nearest-filtered) over the bound target's viewport. Leaves blending, the
    /// depth test and face culling off and the texture bound.
    void Draw(GLuint texture) const;

  private:
    Program m_program;
    GLuint m_vao = 0;
};

} // namespace sf::render::gl::detail
