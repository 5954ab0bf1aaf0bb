#pragma once
// The shared part of the droid benchmarks: steps a loaded scene for 60 s of game time at 60 frames a second and
// prints one CSV row: droids, how many are attacking at the end, game seconds, wall seconds, the speed as a multiple
// of real time and the mean frame cost.

namespace sf::core
{
class Engine;
}

namespace sf::bench
{

/// Waits for the navigation mesh's tiles, runs the frames and prints the row; returns the process's exit code.
int RunDroidBench(core::Engine& engine, int droids);

} // namespace sf::bench
