#include "app/launch_options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <string_view>
#include <vector>

namespace sf::app
{
namespace
{

constexpr std::string_view kAutomationHelp = R"(
Automation interface (--automation): one command a line on standard input, one JSON object a line on
standard output ({"ok":true,...} or {"ok":false,"error":"..."}); logs go to standard error. Words with
spaces go in double quotes. The end of input saves and quits.

  advance SECONDS                 run frames for that long      -> frames, time
  frames N                        run N frames                  -> frames, time
  scene                           the active scene              -> name, number
  until-scene NAME|NUMBER TIMEOUT run until that scene is active -> frames, time
  press Class.operation [ARG]     click the button bound to it, through the event system
  click PATH                      click the button at that object path ("Canvas/Panel/Button")
  buttons                         active buttons                -> value: [{path, label, interactable, bindings}]
  invoke [PATH] Class.operation [ARG]  call it on the first active instance (or on the one at PATH)
  get [PATH] Class.field          a field or static             -> value (objects: path, active[, text])
  set [PATH] Class.field VALUE    write it (number, true/false, string, or an object path)
  find-class Class [all]          paths of active (or all) carriers, in hierarchy order -> value
  place PATH X Y Z [YAW]          stand it there, heading YAW degrees; a body comes to rest
  text PATH | texts               one text / every active text  -> value
  active PATH                     active in the hierarchy       -> value
  find-tag TAG                    paths of active objects       -> value
  pose PATH                       world pose                    -> position, euler
  pref-get KEY | pref-set KEY INT the preference store          -> value
  key NAME down|up|tap            a key ("escape", "return", "a", "f5"; "pad_back", "pad_a" for the gamepad)
  axis NAME VALUE                 Horizontal or Vertical, -1..1
  timescale                       the time scale                -> value
  ads                             advertising calls so far      -> calls
  screenshot FILE                 PNG of the current frame (offscreen when there is no window)
  quit                            save and exit

advance and frames run at most 100000 frames a command; until-scene waits at most as long.
Full description: docs/automation.md.)";

}  // namespace

ParseOutcome ParseLaunchOptions(std::span<const char* const> args)
{
    LaunchOptions options;
    int64_t frames = 0;
    std::string scene;
    int level = 0;
    std::string dataDir;
    float frameTime = 0.0f;
    std::string screenshot;

    CLI::App cli{"Shiftframe: a combat robot that turns into a car, a bike, a helicopter and a plane.", "shiftframe"};
    cli.set_version_flag("--version", std::string("shiftframe ") + SF_VERSION);
    cli.footer(std::string(kAutomationHelp));
    cli.add_flag("--headless", options.headless, "Run without a window, GPU or sound device");
    cli.add_flag("--automation", options.automation, "Read commands from standard input (see below)");
    cli.add_flag("--developer", options.developer, "Developer keys and options");
    cli.add_flag("--verbose", options.verbose, "Log debug lines to standard error");
    auto* framesOption = cli.add_option("--frames", frames, "Quit after N frames")
                             ->check(CLI::Range(int64_t{1}, kMaxFrames));
    auto* sceneOption = cli.add_option("--scene", scene, "First scene, by name or build number");
    auto* levelOption = cli.add_option("--level", level, "Level index 0-19 set before the first scene")
                            ->check(CLI::Range(0, 19));
    cli.add_option("--seed", options.seed, "Seed of the random source")->check(CLI::NonNegativeNumber);
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "Keep progress, settings and screenshots under DIR");
    auto* frameTimeOption = cli.add_option("--frame-time", frameTime, "Fixed frame time in seconds (headless: 1/60)")
                                ->check(CLI::Range(0.0001f, kMaxFrameTime));
    auto* screenshotOption = cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to FILE");

    try
    {
        std::vector<std::string> words;
        for (size_t i = args.size(); i-- > 1;)
        {
            words.emplace_back(args[i]);
        }
        cli.parse(words);
    }
    catch (const CLI::CallForHelp&)
    {
        return {std::nullopt, cli.help(), 0};
    }
    catch (const CLI::CallForVersion&)
    {
        return {std::nullopt, cli.version() + "\n", 0};
    }
    catch (const CLI::ParseError& error)
    {
        return {std::nullopt, std::string("shiftframe: ") + error.what() + "\nRun with --help for the options.\n", 2};
    }

    if (*framesOption)
    {
        options.frames = frames;
    }
    if (*sceneOption)
    {
        if (scene.empty())
        {
            return {std::nullopt, "shiftframe: --scene needs a scene name or number\n", 2};
        }
        options.scene = scene;
    }
    if (*levelOption)
    {
        options.level = level;
    }
    if (*dataDirOption)
    {
        if (dataDir.empty())
        {
            return {std::nullopt, "shiftframe: --data-dir needs a folder\n", 2};
        }
        options.dataDir = std::filesystem::path(dataDir);
    }
    if (*frameTimeOption)
    {
        options.frameTime = frameTime;
    }
    if (*screenshotOption)
    {
        options.screenshot = std::filesystem::path(screenshot);
    }
    return {options, "", 0};
}

}  // namespace sf::app
