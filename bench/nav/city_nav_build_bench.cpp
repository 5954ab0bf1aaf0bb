// "The City 1" opened headless with every engine module while its navigation mesh builds: the frames played during
// the background build, paced at 60 per second as a window would (the worst one is what a player could feel), and how
// long the build took until its last tile was in. For comparison, the same city built in one go on the main thread, as
// a single frame would have to. Prints CSV; run through `make bench`. Figures are compared side by side in one run,
// never asserted.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/static_geometry.h"
#include "scenes/the_city_1.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
    std::printf("background,%d,%d,%.2f,%.3f,%.2f,%.1f\n", frames, navigation.GetNavMesh()->GetTileCount(), openMs,
                frames > 0 ? totalMs / frames : 0.0, worstMs, buildMs);
}

void MainThreadBuild()
{
    core::Engine engine;
    nav::NavigationSystem& navigation = OpenCity(engine);
    navigation.Clear();
    const Clock::time_point start = Clock::now();
    const nav::NavGeometry geometry = nav::GatherStaticGeometry(engine.GetActiveScene());
    if (!navigation.Build(geometry).IsOk())
    {
        std::exit(1);
    }
    const double ms = MillisecondsSince(start);
    std::printf("main-thread,1,%d,,%.3f,%.2f,%.1f\n", navigation.GetNavMesh()->GetTileCount(), ms, ms, ms);
}

} // namespace

int main()
{
    std::printf("build,frames,tiles,open_ms,mean_frame_ms,worst_frame_ms,build_ms\n");
    BackgroundBuild();
    MainThreadBuild();
    return 0;
}
