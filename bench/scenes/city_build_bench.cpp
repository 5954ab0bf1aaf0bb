// Cost of loading "The City 1" from nothing, for each category's look: the scene built on the main thread (the
// city's meshes, colliders and the level's screens), then the navigation mesh that its worker builds from the
// static colliders. Each run starts a fresh engine, so no mesh is cached in memory; the navigation tiles are kept in
// a fresh cache folder, so the first run builds them (cached = 0) and the later runs read them (cached = 1). Prints
// CSV; run through `make bench`. Figures are compared side by side in one run, never asserted.

#include "engine/core/engine.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/navigation_system.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    std::string folder = (std::filesystem::temp_directory_path() / "city-build-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
    {
        std::fprintf(stderr, "city_build_bench: no temporary folder for the navigation cache\n");
        return 1;
    }
    std::printf("level,run,main_thread_ms,navmesh_ms,navmesh_cached\n");
    for (const int level : {0, 5, 10, 15})
    {
        state::GlobalScripts::CurrLevelIndex = level;
        for (int run = 0; run < kRunsPerLook; ++run)
        {
            core::Engine engine;
            modules::ModulesDesc desc;
            desc.navigation.cacheFolder = folder;
            modules::InstallEngineModules(engine, desc);
            scenes::RegisterTheCity1(engine);
            const Clock::time_point start = Clock::now();
            if (!engine.LoadSceneNow(scenes::kTheCity1))
            {
                std::fprintf(stderr, "city_build_bench: the city did not load\n");
                return 1;
            }
            const double mainMs = MillisecondsSince(start);
            const Clock::time_point meshStart = Clock::now();
            bool cached = false;
            if (auto* navigation = engine.GetSubsystem<nav::NavigationSystem>())
            {
                navigation->WaitUntilTilesBuilt();
                const double meshMs = MillisecondsSince(meshStart);
                // One frame takes the tiles in and finishes the build, which tells where they came from.
                while (navigation->IsBuilding())
                {
                    engine.RunFrame(1.0f / 60.0f);
                }
                cached = navigation->WasLastBuildCached();
                std::printf("%d,%d,%.2f,%.2f,%d\n", level, run, mainMs, meshMs, cached ? 1 : 0);
            }
        }
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
