// What one shaded pixel of a surface costs on the GL at hand: a ground plane that fills a 1280x720 view, drawn by
// the GL backend offscreen (llvmpipe without a GPU) in each of the surface shader's cases: unlit, matte or glossy,
// with or without a texture, one to four lights, the shadow's filter and fog. Run with LP_NUM_THREADS=1 to read one
// rasteriser thread's price; figures are compared side by side, never asserted.

#include "engine/render/asset_cache.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_window.h"
#include "engine/render/image.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_frame.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{

using namespace sf;
using core::Vec3;
using core::Vec4;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct SurfaceCase
{
    bool lit = true;
    float glossiness = 0.0f;
    bool textured = false;
    int pointLights = 0; ///< Beside the sun.
    int shadowTaps = 0;  ///< 0: no shadow.
    bool fog = false;
};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// One GL context for every case; each case gets a backend of its own.
render::gl::GlWindow* Window()
{
    static std::unique_ptr<render::gl::GlWindow> window = []
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Result<std::unique_ptr<render::gl::GlWindow>> made =
            render::gl::GlWindow::Create({.widthPx = kWidth, .heightPx = kHeight, .offscreen = true});
        if (!made)
        {
            std::fprintf(stderr, "no GL context: %s\n", made.GetError().message.c_str());
            return std::unique_ptr<render::gl::GlWindow>();
        }
        return std::move(made.Value());
    }();
    return window.get();
}

render::RenderFrame MakeFrame(render::AssetCache& assets, const SurfaceCase& c)
{
    render::RenderFrame frame;
    render::CameraView camera;
    // Looking straight down at the ground: every pixel of the view is the plane.
    camera.cameraToWorld = glm::inverse(glm::lookAtLH(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f)));
    camera.clear = render::CameraClear::SolidColor;
    frame.cameras.push_back(camera);

    render::Material material(c.lit ? render::ShaderKind::Standard : render::ShaderKind::Unlit);
    material.SetMainColor(Vec4(0.5f, 0.55f, 0.6f, 1.0f));
    material.SetFloat("_Glossiness", c.glossiness);
    if (c.textured)
    {
        render::Image image = render::Image::Solid(64, 64, Vec4(1.0f));
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                image.SetPixel(x, y, ((x / 8 + y / 8) % 2) != 0 ? Vec4(1.0f) : Vec4(0.7f, 0.7f, 0.7f, 1.0f));
            }
        }
        material.SetTexture("_MainTex", assets.CreateTexture(image, {.smooth = true}));
    }
    frame.draws.push_back({.mesh = assets.CreateMesh(render::MakePlane(60.0f, 60.0f, 4)),
                           .material = assets.CreateMaterial(material),
                           .receiveShadows = c.shadowTaps > 0});
    frame.lights.push_back({.type = render::LightType::Directional,
                            .direction = glm::normalize(Vec3(0.3f, -1.0f, 0.2f)),
                            .shadows = c.shadowTaps > 0,
                            .shadowStrength = 0.8f});
    for (int i = 0; i < c.pointLights; ++i)
    {
        frame.lights.push_back({.type = render::LightType::Point,
                                .position = Vec3(-6.0f + 4.0f * static_cast<float>(i), 2.0f, 0.0f),
                                .intensity = 1.5f,
                                .range = 12.0f});
    }
    frame.settings.pixelLightCount = 1 + c.pointLights;
    frame.settings.shadowFilterTaps = c.shadowTaps > 1 ? 4 : 1;
    frame.settings.shadowMapSizePx = 1024;
    frame.settings.fog = {.enabled = c.fog, .start = 2.0f, .end = 40.0f};
    return frame;
}

/// A view of nothing but the sky: every pixel pays the sky's gradient, clouds and sun.
render::RenderFrame MakeSkyFrame(render::AssetCache& assets)
{
    render::RenderFrame frame;
    render::CameraView camera;
    camera.cameraToWorld = glm::inverse(glm::lookAtLH(Vec3(0.0f), Vec3(0.0f, 0.3f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)));
    camera.clear = render::CameraClear::Skybox;
    frame.cameras.push_back(camera);
    frame.settings.skyMaterial = assets.CreateMaterial(render::Material(render::ShaderKind::Sky, "Sky"));
    frame.lights.push_back(
        {.type = render::LightType::Directional, .direction = glm::normalize(Vec3(0.3f, -0.4f, 1.0f))});
    return frame;
}

void DrawPixels(benchmark::State& state, render::RenderFrame (*make)(render::AssetCache&, const SurfaceCase&),
                const SurfaceCase& c)
{
    if (Window() == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    Result<std::unique_ptr<render::gl::GlBackend>> backend =
        render::gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false});
    if (!backend)
    {
        state.SkipWithError(backend.GetError().message.c_str());
        return;
    }
    render::AssetCache assets;
    const render::RenderFrame frame = make(assets, c);
    // The first frames compile the variant and make the shadow map.
    for (int i = 0; i < 3; ++i)
    {
        backend.Value()->Draw(frame, assets);
    }
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state)
    {
        // At most one frame is in flight: each Draw waits for the one before it.
        backend.Value()->Draw(frame, assets);
    }
    // CPU time of every thread (the rasteriser's above all): a loaded machine stretches the wall time far more.
    const double cpuPerFrame = (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpuPerFrame * 1e3;
    state.counters["cpu_ns_per_pixel"] = cpuPerFrame * 1e9 / (kWidth * kHeight);
}

void SurfacePixels(benchmark::State& state, const SurfaceCase& c)
{
    DrawPixels(state, MakeFrame, c);
}

void SkyPixels(benchmark::State& state)
{
    DrawPixels(state, [](render::AssetCache& assets, const SurfaceCase&) { return MakeSkyFrame(assets); }, {});
}

// Wall time: the rasteriser threads do the work while the main thread waits.
#define SF_SURFACE_CASE(name, ...) BENCHMARK_CAPTURE(SurfacePixels, name, __VA_ARGS__)->UseRealTime()

BENCHMARK(SkyPixels)->UseRealTime();

SF_SURFACE_CASE(unlit, SurfaceCase{.lit = false});
SF_SURFACE_CASE(sun_matte, SurfaceCase{});
SF_SURFACE_CASE(sun_glossy, SurfaceCase{.glossiness = 0.35f});
SF_SURFACE_CASE(sun_matte_textured, SurfaceCase{.textured = true});
SF_SURFACE_CASE(sun_matte_fog, SurfaceCase{.fog = true});
SF_SURFACE_CASE(sun_matte_shadow1, SurfaceCase{.shadowTaps = 1});
SF_SURFACE_CASE(sun_matte_shadow4, SurfaceCase{.shadowTaps = 4});
SF_SURFACE_CASE(sun_lamp_matte, SurfaceCase{.pointLights = 1});
SF_SURFACE_CASE(sun_lamp_glossy, SurfaceCase{.glossiness = 0.35f, .pointLights = 1});
SF_SURFACE_CASE(sun_3lamps_glossy, SurfaceCase{.glossiness = 0.35f, .pointLights = 3});
// The city's walls and its ground on the default preset: sun and a lamp, the sun's shadow in one tap, fog.
SF_SURFACE_CASE(city_street, SurfaceCase{.glossiness = 0.35f, .pointLights = 1, .shadowTaps = 1, .fog = true});
SF_SURFACE_CASE(city_ground, SurfaceCase{.glossiness = 0.15f, .pointLights = 1, .shadowTaps = 1, .fog = true});

} // namespace

BENCHMARK_MAIN();
