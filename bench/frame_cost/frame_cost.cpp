// Frame cost of our scenes against the floor program, measured as a player's machine would see it: every run is a
// whole process (the game's own window on SDL's offscreen driver, software GL), and a frame's cost is the
// difference of a long and a short run of the same scene divided by the frames between them, so start-up, scene
// build and set-up drop out. Runs are interleaved (short, long, next scene, ... then the next round) so a busy
// machine slows every scene alike; the figures are medians over the rounds, given as ratios to the floor.
// Also measures start to the first drawn menu frame, the process's peak memory and the memory it still holds after
// the measured frames (steady).
//   frame_cost [--rounds N] [--threads LIST] [--only NAME,...] [--scenes FILE] [--game PATH]
// LIST is a comma-separated list of rasteriser thread counts, "default" for the driver's own choice; PATH runs another
// build of the game (a copy kept from before a change) against the same floor.

#include "frame_cost_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace sf::bench;

constexpr int kShortFrames = 60;
constexpr int kLongFrames = 300;

struct Options
{
    int rounds = 3;
    std::vector<std::string> threads = {"default", "2"};
    std::vector<std::string> only;
    std::string scenesFile = SF_FRAME_COST_SCENES;
    std::string game = SF_FRAME_COST_GAME;
};

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
        {
            items.push_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return items;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--rounds")
        {
            options.rounds = std::clamp(std::atoi(value.c_str()), 1, 50);
        }
        else if (flag == "--threads")
        {
            options.threads = SplitList(value);
        }
        else if (flag == "--only")
        {
            options.only = SplitList(value);
        }
        else if (flag == "--scenes")
        {
            options.scenesFile = value;
        }
        else if (flag == "--game")
        {
            options.game = value;
        }
        else
        {
            return false;
        }
    }
    return argc % 2 == 1;
}

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

/// Per-frame figures of one scene over the rounds.
struct SceneFigures
{
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
    std::vector<double> peakMb;
    std::vector<double> steadyMb;
    ProcessRun last;
    int failures = 0;
};

void PrintTable(const std::vector<FrameCostScene>& scenes, const std::map<std::string, SceneFigures>& figures)
{
    const auto floorIt = figures.find("floor");
    const double floorWall = floorIt != figures.end() ? Median(floorIt->second.wallMs) : 0.0;
    const double floorCpu = floorIt != figures.end() ? Median(floorIt->second.cpuMs) : 0.0;
    const double floorMb = floorIt != figures.end() ? Median(floorIt->second.peakMb) : 0.0;
    const double floorSteadyMb = floorIt != figures.end() ? Median(floorIt->second.steadyMb) : 0.0;
    std::printf("%-12s %9s %9s %8s %8s %7s %9s %8s %9s %9s %9s\n", "scene", "wall_ms", "cpu_ms", "x_wall", "x_cpu",
                "draws", "triangles", "peak_mb", "mb_over", "steady_mb", "mb_over");
    for (const FrameCostScene& scene : scenes)
    {
        const auto it = figures.find(scene.name);
        if (it == figures.end())
        {
            continue;
        }
        const SceneFigures& f = it->second;
        if (f.failures > 0)
        {
            std::printf("%-12s failed %d run(s): %s\n", scene.name.c_str(), f.failures, f.last.error.c_str());
            continue;
        }
        const double wall = Median(f.wallMs);
        const double cpu = Median(f.cpuMs);
        const double mb = Median(f.peakMb);
        const double steady = Median(f.steadyMb);
        std::printf("%-12s %9.2f %9.2f %8.2f %8.2f %7d %9d %8.0f %9.0f %9.0f %9.0f\n", scene.name.c_str(), wall, cpu,
                    floorWall > 0.0 ? wall / floorWall : 0.0, floorCpu > 0.0 ? cpu / floorCpu : 0.0,
                    f.last.counters.drawCalls, f.last.counters.triangles, mb, mb - floorMb, steady,
                    steady - floorSteadyMb);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(
            stderr,
            "usage: frame_cost [--rounds N] [--threads default,2] [--only NAME,...] [--scenes FILE] [--game PATH]\n");
        return 2;
    }
    const SceneFile read = ReadScenes(options.scenesFile);
    if (!read.error.empty())
    {
        std::fprintf(stderr, "frame_cost: %s\n", read.error.c_str());
        return 1;
    }
    std::vector<FrameCostScene> scenes;
    for (const FrameCostScene& scene : read.scenes)
    {
        if (options.only.empty() ||
            std::find(options.only.begin(), options.only.end(), scene.name) != options.only.end())
        {
            scenes.push_back(scene);
        }
    }
    const RunPrograms programs{.game = options.game, .floor = SF_FRAME_COST_FLOOR};
    bool failed = false;
    for (const std::string& threads : options.threads)
    {
        std::map<std::string, SceneFigures> figures;
        std::vector<double> startupMs;
        for (int round = 0; round < options.rounds; ++round)
        {
            startupMs.push_back(MeasureStartup(programs, threads));
            for (const FrameCostScene& scene : scenes)
            {
                const ProcessRun shortRun = RunScene(programs, scene, threads, kShortFrames);
                const ProcessRun longRun = RunScene(programs, scene, threads, kLongFrames);
                SceneFigures& f = figures[scene.name];
                f.last = longRun.ok ? longRun : shortRun;
                if (!shortRun.ok || !longRun.ok)
                {
                    ++f.failures;
                    failed = true;
                    continue;
                }
                const double frames = kLongFrames - kShortFrames;
                f.wallMs.push_back((longRun.wallSeconds - shortRun.wallSeconds) * 1000.0 / frames);
                f.cpuMs.push_back((longRun.cpuSeconds - shortRun.cpuSeconds) * 1000.0 / frames);
                f.peakMb.push_back(longRun.peakMb);
                f.steadyMb.push_back(longRun.steadyMb);
            }
        }
        std::printf("\n== LP_NUM_THREADS=%s, 1280x720 offscreen, %d round(s), ms per frame = (%d-frame run - %d-frame "
                    "run) / %d; x_ = ratio to the floor\n",
                    threads.c_str(), options.rounds, kLongFrames, kShortFrames, kLongFrames - kShortFrames);
        PrintTable(scenes, figures);
        const double startup = Median(startupMs);
        std::printf("start to first menu frame: %.0f ms (median; min %.0f)\n", startup,
                    *std::min_element(startupMs.begin(), startupMs.end()));
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
