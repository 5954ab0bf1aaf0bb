// "The City 1" opened headless with every engine module while its navigation mesh builds: the frames played during
// the background build, paced at 60 per second as a window would (the worst one is what a player could feel), and how
// long the build took until its last tile was in. For comparison, the same city built in one go on the main thread, as
// a single frame would have to, from the voxels and from the solids' tops. Prints CSV; run through `make bench`.
// Figures are compared side by side in one run, never asserted.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/static_geometry.h"
#include "scenes/the_city_1.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <tuple>
#include <utility>

namespace
{

using namespace sf;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
// A minute of frames, far more than a build takes; the run stops once the last tile is in.
constexpr int kMaxFrames = 3600;
constexpr std::chrono::microseconds kFramePeriod(16667);

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

nav::NavigationSystem& OpenCity(core::Engine& engine)
{
    modules::InstallEngineModules(engine);
    scenes::RegisterTheCity1(engine);
    auto* navigation = engine.GetSubsystem<nav::NavigationSystem>();
    if (navigation == nullptr || !engine.LoadSceneNow(scenes::kTheCity1))
    {
        std::fprintf(stderr, "city_nav_build_bench: the city or its navigation module is missing\n");
        std::exit(1);
    }
    return *navigation;
}

void BackgroundBuild()
{
    core::Engine engine;
    const Clock::time_point opened = Clock::now();
    nav::NavigationSystem& navigation = OpenCity(engine);
    const double openMs = MillisecondsSince(opened);
    double worstMs = 0.0;
    double totalMs = 0.0;
    int frames = 0;
    Clock::time_point next = Clock::now();
    for (; frames < kMaxFrames && navigation.IsBuilding(); ++frames)
    {
        const Clock::time_point start = Clock::now();
        engine.RunFrame(kFrame);
        const double ms = MillisecondsSince(start);
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        next += kFramePeriod;
        std::this_thread::sleep_until(next);
    }
    const double buildMs = MillisecondsSince(opened);
    std::printf("background,%d,%d,%d,%.2f,%.3f,%.2f,%.1f\n", frames, navigation.GetNavMesh()->GetTileCount(),
                navigation.GetNavMesh()->GetPolygonCount(), openMs, frames > 0 ? totalMs / frames : 0.0, worstMs,
                buildMs);
}

// The whole mesh built at once on this thread with the city's own settings, from the voxels and from the solids'
// tops; the gathering of the colliders is timed on its own.
void MainThreadBuilds(int solidTopRepeats)
{
    core::Engine engine;
    nav::NavigationSystem& navigation = OpenCity(engine);
    navigation.Clear();
    const auto* settings = engine.GetActiveScene().FindObjectOfType<nav::NavMeshSettings>();
    if (settings == nullptr)
    {
        std::fprintf(stderr, "city_nav_build_bench: the city has no navigation mesh settings\n");
        std::exit(1);
    }
    const Clock::time_point gathering = Clock::now();
    const nav::NavGeometry geometry = nav::GatherStaticGeometry(engine.GetActiveScene());
    std::printf("gather,1,,,,%.3f,%.2f,%.1f\n", MillisecondsSince(gathering), MillisecondsSince(gathering),
                MillisecondsSince(gathering));
    for (const auto& [name, source, repeats] :
         {std::tuple{"main-thread-voxels", nav::NavSurfaceSource::Voxels, 1},
          std::tuple{"main-thread-solid-tops", nav::NavSurfaceSource::SolidTops, solidTopRepeats}})
    {
        nav::NavMeshDesc desc = settings->desc;
        desc.source = source;
        for (int run = 0; run < repeats; ++run)
        {
            const Clock::time_point start = Clock::now();
            const Result<nav::NavMesh> mesh = nav::NavMesh::Build(geometry, desc);
            const double ms = MillisecondsSince(start);
            if (!mesh.IsOk())
            {
                std::fprintf(stderr, "city_nav_build_bench: %s\n", mesh.GetError().message.c_str());
                std::exit(1);
            }
            std::printf("%s,1,%d,%d,,%.3f,%.2f,%.1f\n", name, mesh.Value().GetTileCount(),
                        mesh.Value().GetPolygonCount(), ms, ms, ms);
        }
    }
}

} // namespace

// The one argument, when given, repeats the build from the solids' tops that many times (a busy machine's spread is
// read off the repeats).
int main(int argc, char** argv)
{
    const int solidTopRepeats = argc > 1 ? std::atoi(argv[1]) : 1;
    if (argc > 2 || solidTopRepeats < 1 || solidTopRepeats > 1000)
    {
        std::fprintf(stderr, "usage: city_nav_build_bench [repeats of the build from the solids' tops, 1-1000]\n");
        return 2;
    }
    std::printf("build,frames,tiles,polygons,open_ms,mean_frame_ms,worst_frame_ms,build_ms\n");
    BackgroundBuild();
    MainThreadBuilds(solidTopRepeats);
    return 0;
}
