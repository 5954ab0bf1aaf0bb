#pragma once
// The pieces of the frame-cost benchmark: its scene list and one measured process run of the game or the floor.

#include <string>
#include <vector>

namespace sf::bench
{

/// One line of the scene list: what to start and the automation commands that set the scene up.
struct FrameCostScene
{
    std::string name;
    std::vector<std::string> options;  ///< The game's command-line options (empty for the floor).
    std::vector<std::string> setup;    ///< Automation commands run before the measured frames.
    std::vector<std::string> settings; ///< Lines of the run's settings.toml.
};

/// The scene list, or the line that is wrong with it.
struct SceneFile
{
    std::vector<FrameCostScene> scenes;
    std::string error;
};

/// Reads a scene list ("NAME | options | command; command | settings line; settings line", '#' starts a
/// comment line).
SceneFile ReadScenes(const std::string& path);

/// The two programs the benchmark starts.
struct RunPrograms
{
    std::string game;
    std::string floor;
};

/// What the last frame of a run drew.
struct DrawCounters
{
    int drawCalls = 0;
    int triangles = 0;
};

/// One process run: whole-process wall time, CPU time of all its threads, peak resident memory and what it still
/// held after its measured frames.
struct ProcessRun
{
    bool ok = false;
    std::string error;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double peakMb = 0.0;
    double steadyMb = 0.0;
    DrawCounters counters;
};

/// Runs the scene for `frames` drawn frames after its set-up, with LP_NUM_THREADS = threads ("default": unset).
ProcessRun RunScene(const RunPrograms& programs, const FrameCostScene& scene, const std::string& threads, int frames);

/// Milliseconds from starting the game on the main menu to its first drawn frame (the answer to `frames 1`).
double MeasureStartup(const RunPrograms& programs, const std::string& threads);

} // namespace sf::bench
