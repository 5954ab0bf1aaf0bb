// The floor of the frame-cost benchmark: the game's own window and GL 3.3 core context, at the game's size, drawing
// nothing but one full-screen textured quad a frame. Whatever a scene costs above this is ours.
//   frame_cost_floor FRAMES     draws FRAMES frames, prints the frame's counters as one JSON line, then waits for the
//                               end of its standard input

#include "engine/render/gl/gl_window.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTextureEdge = 256;

constexpr const char* kVertexShader = R"(#version 330 core
const vec2 kCorners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
out vec2 vUv;
void main()
{
    vUv = kCorners[gl_VertexID] * 0.5 + 0.5;
    gl_Position = vec4(kCorners[gl_VertexID], 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 fragColor;
void main()
{
    fragColor = texture(uTexture, vUv);
}
)";

GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok != 0 ? shader : 0;
}

/// A checker texture, so the quad samples and filters real texels.
GLuint MakeTexture()
{
    std::array<unsigned char, static_cast<size_t>(kTextureEdge * kTextureEdge * 4)> texels{};
    for (int y = 0; y < kTextureEdge; ++y)
    {
        for (int x = 0; x < kTextureEdge; ++x)
        {
            const bool light = ((x / 32) + (y / 32)) % 2 == 0;
            unsigned char* texel = &texels[static_cast<size_t>((y * kTextureEdge + x) * 4)];
            texel[0] = light ? 200 : 60;
            texel[1] = light ? 140 : 70;
            texel[2] = light ? 60 : 90;
            texel[3] = 255;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureEdge, kTextureEdge, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    if (frames < 1)
    {
        std::fprintf(stderr, "usage: frame_cost_floor FRAMES (1 or more)\n");
        return 2;
    }
    auto window = sf::render::gl::GlWindow::Create(
        {.title = "frame_cost_floor", .widthPx = kWidth, .heightPx = kHeight, .vsync = false});
    if (!window)
    {
        std::fprintf(stderr, "frame_cost_floor: %s\n", window.GetError().message.c_str());
        return 1;
    }
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0)
    {
        std::fprintf(stderr, "frame_cost_floor: a shader did not compile\n");
        return 1;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    (void)MakeTexture();
    glViewport(0, 0, kWidth, kHeight);
    for (int i = 0; i < frames; ++i)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        window.Value()->SwapBuffers();
    }
    glFinish();
    std::printf("{\"ok\":true,\"draw_calls\":1,\"triangles\":2}\n");
    std::fflush(stdout);
    // Held until the standard input ends, as the game waits for "quit", so the benchmark can read the memory it holds.
    while (std::getchar() != EOF)
    {
    }
    return 0;
}
