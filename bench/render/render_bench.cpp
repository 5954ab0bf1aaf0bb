// Draws the render test scene scaled to 300 meshes, two shadow-casting directional lights, 200 particles and a
// full HUD at 1280x720 through the GL backend offscreen (SDL's offscreen driver: llvmpipe on a machine without a
// GPU), and prints one CSV line: frames per second and CPU milliseconds per frame.
//   render_bench [frames] [screenshot.png] [showcase]   ("showcase": the scene at its own size, no grid or HUD)

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_window.h"
#include "engine/render/render_system.h"
#include "scenes/dev/render_test_scene.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{

using namespace sf;
using core::Vec2;
using core::Vec4;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMeshes = 300;
constexpr int kParticles = 200;

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// A game HUD's worth of 2D items: panels, bars, buttons, a minimap frame and texts.
void AddHud(render::UiDrawList& ui, render::TextureHandle panel, float time)
{
    auto quad = [&](render::Rect r, Vec4 color, render::TextureHandle t = {}, Vec4 border = Vec4(0.0f))
    {
        render::UiQuad q;
        q.rect = r;
        q.color = color;
        q.texture = t;
        q.border = border;
        ui.AddQuad(q);
    };
    auto text = [&](std::string s, Vec2 at, float size, Vec4 color, bool bold)
    {
        render::UiText t;
        t.runs.push_back({.text = std::move(s), .position = at, .sizePx = size, .color = color, .bold = bold});
        ui.AddText(std::move(t));
    };
    const Vec4 white(1.0f);
    quad({20, 20, 360, 110}, Vec4(0.05f, 0.07f, 0.1f, 0.75f), panel, Vec4(12.0f));
    for (int i = 0; i < 3; ++i)
    {
        const float y = 50.0f + static_cast<float>(i) * 26.0f;
        quad({40, y, 300, 16}, Vec4(0.15f, 0.15f, 0.18f, 0.9f));
        render::UiQuad bar;
        bar.rect = {40, y, 300, 16};
        bar.color = i == 0 ? Vec4(0.3f, 0.9f, 0.35f, 1) : i == 1 ? Vec4(0.3f, 0.6f, 1, 1) : Vec4(1, 0.7f, 0.2f, 1);
        const float fill = 0.5f + 0.4f * static_cast<float>(i) / 3.0f;
        bar.fillPolygon = {Vec2(0, 0), Vec2(fill, 0), Vec2(fill, 1), Vec2(0, 1)};
        ui.AddQuad(bar);
    }
    text("ARMOUR", {44, 28}, 16, white, true);
    text(fmt::format("TIME {:05.1f}", time), {560, 18}, 36, white, true);
    text("Level 7 - Harbour District", {540, 62}, 18, Vec4(0.85f, 0.9f, 1, 1), false);
    for (int i = 0; i < 6; ++i)
    {
        const float x = 900.0f + static_cast<float>(i % 3) * 120.0f;
        const float y = 520.0f + static_cast<float>(i / 3) * 90.0f;
        quad({x, y, 100, 70}, Vec4(0.1f, 0.12f, 0.16f, 0.8f), panel, Vec4(12.0f));
        text(i % 2 == 0 ? "FIRE" : "SHIFT", {x + 22, y + 24}, 20, white, true);
    }
    quad({30, 560, 130, 130}, Vec4(1, 1, 1, 0.25f), panel, Vec4(12.0f));
    quad({70, 600, 50, 50}, Vec4(1, 1, 1, 0.5f));
    for (int i = 0; i < 8; ++i)
    {
        text(fmt::format("Droid {} destroyed  +{}", i + 1, (i + 1) * 50),
             {20.0f, 160.0f + static_cast<float>(i) * 22.0f}, 15, Vec4(1, 1, 1, 0.8f), false);
    }
    text("Coins 1250", {1100, 230}, 24, Vec4(1, 0.85f, 0.3f, 1), true);
}

int Run(int frames, const char* screenshot, bool showcase)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Result<std::unique_ptr<render::gl::GlWindow>> window = render::gl::GlWindow::Create(
        {.title = "render_bench", .widthPx = kWidth, .heightPx = kHeight, .vsync = false, .offscreen = true});
    if (!window)
    {
        std::fprintf(stderr, "render_bench: %s\n", window.GetError().message.c_str());
        return 1;
    }
    Result<std::unique_ptr<render::gl::GlBackend>> backend =
        render::gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = true});
    if (!backend)
    {
        std::fprintf(stderr, "render_bench: %s\n", backend.GetError().message.c_str());
        return 1;
    }

    core::Engine engine;
    modules::InstallEngineModules(engine, {.leftOut = modules::ModuleSet::AllExcept({modules::Module::Rendering})});
    render::RenderSystem& render = *engine.GetSubsystem<render::RenderSystem>();
    render.SetScreenSize(Vec2(kWidth, kHeight));
    // The showcase has 14 renderers of its own; the grid fills up to 300.
    scenes::BuildRenderTestScene(engine.GetActiveScene(), {.extraMeshes = showcase ? 0 : kMeshes - 14,
                                                           .particleBudget = kParticles,
                                                           .minimap = true,
                                                           .secondShadowLight = true});
    const render::TextureHandle panel =
        render.GetAssets().CreateTexture(render::Image::Solid(32, 32, Vec4(1.0f)), {.smooth = true}, "hud-panel");

    // Main-thread CPU seconds spent running the engine frame and collecting the render frame (ours), as
    // against submitting it to GL (ours plus the driver's vertex work, which llvmpipe does on this thread).
    double collectSeconds = 0.0;
    auto frame = [&](int i)
    {
        const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        engine.RunFrame(1.0f / 60.0f);
        render::RenderFrame& f = render.CollectFrame();
        if (!showcase)
        {
            AddHud(f.ui, panel, static_cast<float>(i) / 60.0f);
        }
        collectSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
        render.Draw(*backend.Value(), false);
        window.Value()->SwapBuffers();
    };
    // Warm up: particles reach their steady count, GPU copies and glyphs are made.
    for (int i = 0; i < 120; ++i)
    {
        frame(i);
    }
    collectSeconds = 0.0;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
    {
        frame(120 + i);
    }
    // Wait for the last frame so the wall time counts all the drawing.
    (void)backend.Value()->ReadPixels();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
    const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;

    const render::gl::GlFrameStats& stats = backend.Value()->GetLastFrameStats();
    std::printf("scene,frames,width,height,meshes,particles,draw_calls,triangles,fps,wall_ms_per_frame,"
                "main_thread_cpu_ms_per_frame,collect_cpu_ms_per_frame,process_cpu_ms_per_frame\n");
    std::printf("render-test,%d,%d,%d,%zu,%d,%d,%d,%.1f,%.2f,%.2f,%.2f,%.2f\n", frames, kWidth, kHeight,
                render.GetMeshRendererCount(), static_cast<int>(render.GetFrame().particles.size()), stats.drawCalls,
                stats.triangles, static_cast<double>(frames) / wall, wall * 1000.0 / frames, thread * 1000.0 / frames,
                collectSeconds * 1000.0 / frames, process * 1000.0 / frames);
    if (screenshot != nullptr)
    {
        Result<render::Image> image = backend.Value()->ReadPixels();
        if (!image || !render::SavePng(image.Value(), screenshot))
        {
            std::fprintf(stderr, "render_bench: cannot save %s\n", screenshot);
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    return Run(frames, argc > 2 ? argv[2] : nullptr, argc > 3 && std::string(argv[3]) == "showcase");
}
