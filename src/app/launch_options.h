#pragma once
// What the command line asks for. Parsing never exits the process: it returns the options, or the
// text to print and the exit code (0 for --help/--version, 2 for a bad command line).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace sf::app
{

/// Options of one run.
struct LaunchOptions
{
    bool headless = false;
    bool automation = false;
    bool developer = false; ///< Developer keys and options (results on demand, overlay).
    bool verbose = false;
    std::optional<int64_t> frames;    ///< Stop after this many frames.
    std::optional<std::string> scene; ///< Name or build number of the first scene.
    std::optional<int> level;         ///< Level index (0-19) set before the first scene starts.
    std::optional<uint32_t> seed;     ///< Seed of the random source; a fresh one every run when not given.
    std::optional<std::filesystem::path> dataDir;
    std::optional<float> frameTime;                  ///< Fixed frame time in seconds; headless runs default to 1/60.
    std::optional<std::filesystem::path> screenshot; ///< PNG written after the last frame.
    int widthPx = 1280;                              ///< Window (or offscreen picture) size.
    int heightPx = 720;
    bool sizeGiven = false; ///< --size was on the command line (it wins over the window size setting).
};

/// Either options to run with, or a message and an exit code.
struct ParseOutcome
{
    std::optional<LaunchOptions> options;
    std::string message;
    int exitCode = 0;
};

/// Largest --frames value and largest frame time, also stated in --help.
inline constexpr int64_t kMaxFrames = 100'000'000;
inline constexpr float kMaxFrameTime = 1.0f;
/// Smallest and largest --size edge in pixels.
inline constexpr int kMinWindowEdge = 320;
inline constexpr int kMaxWindowEdge = 7680;

/// Reads argv (argv[0] is the program).
ParseOutcome ParseLaunchOptions(std::span<const char* const> args);

} // namespace sf::app
