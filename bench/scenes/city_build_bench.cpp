// Cost of loading "The City 1" in a cold process, for each category's look: the scene built on the main thread (the
// city's meshes, colliders and the level's screens), then the navigation mesh that its worker builds from the static
// colliders, until the last tile is in the mesh. Every run is a process of its own (this program starts itself with
// `--once`), so nothing is cached in memory; "first start" runs get an empty navigation cache folder each (the tiles
// are built), "cached" runs share a folder that the first of them fills. `cpu_ms` is the CPU time of the whole
// process over the load, every thread added up: what the load costs on one core, however busy the machine. Run it
// pinned to one core (`taskset -c 0`) for the wall figures to mean the same. The music and the synthesised effects come
// from the game's cache folder ($SF_CACHE_DIR and so on) as in the game: its first load makes them. Prints CSV rows and
// a min/median summary; run through `make bench`. Figures are compared side by side in one run, never asserted.

#include "engine/core/engine.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/navigation_system.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

using namespace sf;
using Clock = std::chrono::steady_clock;

constexpr int kRunsPerLook = 5;
constexpr int kLooks[] = {0, 5, 10, 15};

struct Figures
{
    double mainMs = 0.0;
    double navMs = 0.0;
    double totalMs = 0.0;
    double cpuMs = 0.0;
    int cached = 0;
};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// One load in this process; prints one line of figures.
int LoadOnce(int level, const std::string& cacheFolder)
{
    state::GlobalScripts::CurrLevelIndex = level;
    core::Engine engine;
    modules::ModulesDesc desc;
    desc.navigation.cacheFolder = cacheFolder;
    modules::InstallEngineModules(engine, desc);
    scenes::RegisterTheCity1(engine);
    auto* navigation = engine.GetSubsystem<nav::NavigationSystem>();
    if (navigation == nullptr)
    {
        std::fprintf(stderr, "city_build_bench: no navigation module\n");
        return 1;
    }
    const double cpuStart = ProcessCpuMs();
    const Clock::time_point start = Clock::now();
    if (!engine.LoadSceneNow(scenes::kTheCity1))
    {
        std::fprintf(stderr, "city_build_bench: the city did not load\n");
        return 1;
    }
    Figures figures;
    figures.mainMs = MillisecondsSince(start);
    const Clock::time_point meshStart = Clock::now();
    navigation->WaitUntilTilesBuilt();
    // Frames take the finished tiles into the mesh; the build ends with the last one.
    while (navigation->IsBuilding())
    {
        engine.RunFrame(1.0f / 60.0f);
    }
    figures.navMs = MillisecondsSince(meshStart);
    figures.totalMs = MillisecondsSince(start);
    figures.cpuMs = ProcessCpuMs() - cpuStart;
    figures.cached = navigation->WasLastBuildCached() ? 1 : 0;
    std::printf("%.3f %.3f %.3f %.3f %d\n", figures.mainMs, figures.navMs, figures.totalMs, figures.cpuMs,
                figures.cached);
    return 0;
}

std::string MakeFolder()
{
    std::string folder = (std::filesystem::temp_directory_path() / "city-build-bench-XXXXXX").string();
    return mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

// Runs this program again with `--once` and reads its line of figures.
bool RunChild(const char* self, int level, const std::string& cacheFolder, Figures* out)
{
    const std::string output = MakeFolder();
    if (output.empty())
    {
        return false;
    }
    const std::string file = output + "/figures";
    const std::string levelText = std::to_string(level);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = {const_cast<char*>(self), const_cast<char*>("--once"),
                               const_cast<char*>(levelText.c_str()), const_cast<char*>(cacheFolder.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    bool ok = spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok)
    {
        std::FILE* in = std::fopen(file.c_str(), "r");
        ok = in != nullptr && std::fscanf(in, "%lf %lf %lf %lf %d", &out->mainMs, &out->navMs, &out->totalMs,
                                          &out->cpuMs, &out->cached) == 5;
        if (in != nullptr)
        {
            std::fclose(in);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(output, error);
    return ok;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void Summary(std::string_view name, const std::vector<Figures>& runs)
{
    auto column = [&runs](double Figures::*field)
    {
        std::vector<double> values;
        for (const Figures& run : runs)
        {
            values.push_back(run.*field);
        }
        return values;
    };
    for (const auto& [label, field] :
         {std::pair{"main_thread_ms", &Figures::mainMs}, std::pair{"navmesh_ms", &Figures::navMs},
          std::pair{"total_ms", &Figures::totalMs}, std::pair{"cpu_ms", &Figures::cpuMs}})
    {
        const std::vector<double> values = column(field);
        std::printf("summary,%.*s,%s,%.1f,%.1f,%.1f\n", static_cast<int>(name.size()), name.data(), label,
                    *std::min_element(values.begin(), values.end()), Median(values),
                    *std::max_element(values.begin(), values.end()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string_view(argv[1]) == "--once")
    {
        return LoadOnce(std::atoi(argv[2]), argv[3]);
    }
    if (argc != 1)
    {
        std::printf("usage: city_build_bench             five loads of each look, first start and cached, as CSV\n"
                    "       city_build_bench --once LEVEL CACHEDIR\n"
                    "           one load of level LEVEL (0-19) with the navigation tiles kept in CACHEDIR; prints\n"
                    "           main_thread_ms navmesh_ms total_ms cpu_ms navmesh_cached\n");
        return std::string_view(argv[1]) == "--help" ? 0 : 1;
    }
    const std::string shared = MakeFolder();
    if (shared.empty())
    {
        std::fprintf(stderr, "city_build_bench: no temporary folder for the navigation cache\n");
        return 1;
    }
    std::printf("start,level,run,main_thread_ms,navmesh_ms,total_ms,cpu_ms,navmesh_cached\n");
    std::vector<Figures> first;
    std::vector<Figures> cached;
    for (const int level : kLooks)
    {
        for (int run = 0; run < kRunsPerLook; ++run)
        {
            for (const bool fresh : {true, false})
            {
                const std::string folder = fresh ? MakeFolder() : shared;
                Figures figures;
                const bool ok = !folder.empty() && RunChild(argv[0], level, folder, &figures);
                if (fresh)
                {
                    std::error_code error;
                    std::filesystem::remove_all(folder, error);
                }
                if (!ok)
                {
                    std::fprintf(stderr, "city_build_bench: a load of level %d failed\n", level);
                    return 1;
                }
                // The shared folder's first run builds and keeps the tiles; only the runs after it read them.
                if (!fresh && figures.cached == 0)
                {
                    continue;
                }
                (fresh ? first : cached).push_back(figures);
                std::printf("%s,%d,%d,%.2f,%.2f,%.2f,%.2f,%d\n", fresh ? "first" : "cached", level, run, figures.mainMs,
                            figures.navMs, figures.totalMs, figures.cpuMs, figures.cached);
            }
        }
    }
    std::printf("summary,start,figure,min,median,max\n");
    Summary("first", first);
    Summary("cached", cached);
    std::error_code error;
    std::filesystem::remove_all(shared, error);
    return 0;
}
