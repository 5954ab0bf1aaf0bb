// Cost of loading "The City 1" from nothing, for each category's look: the scene built on the main thread (the
// city's meshes, colliders and the level's screens), then the navigation mesh that its worker builds from the
// static colliders. Each run starts a fresh engine, so no mesh is cached. Prints CSV; run through `make bench`.
// Figures are compared side by side in one run, never asserted.

#include "engine/core/engine.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/navigation_system.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{

using namespace sf;
using Clock = std::chrono::steady_clock;

constexpr int kRunsPerLook = 5;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main()
{
    std::printf("level,run,main_thread_ms,navmesh_ms\n");
    for (const int level : {0, 5, 10, 15})
    {
        state::GlobalScripts::CurrLevelIndex = level;
        for (int run = 0; run < kRunsPerLook; ++run)
        {
            core::Engine engine;
            modules::InstallEngineModules(engine);
            scenes::RegisterTheCity1(engine);
            const Clock::time_point start = Clock::now();
            if (!engine.LoadSceneNow(scenes::kTheCity1))
            {
                std::fprintf(stderr, "city_build_bench: the city did not load\n");
                return 1;
            }
            const double mainMs = MillisecondsSince(start);
            const Clock::time_point meshStart = Clock::now();
            if (const auto* navigation = engine.GetSubsystem<nav::NavigationSystem>())
            {
                navigation->WaitUntilTilesBuilt();
            }
            std::printf("%d,%d,%.2f,%.2f\n", level, run, mainMs, MillisecondsSince(meshStart));
        }
    }
    return 0;
}
