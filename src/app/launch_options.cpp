/*
 * Turns the argument words into LaunchOptions with CLI11 and converts every way the parse can end
 * into a ParseOutcome. The options are registered first with the variables they fill and their
 * checks, then one parse call fills those variables, and the results are copied into the options
 * afterwards. Most values go through a local variable, so an optional field stays empty unless its
 * option was really on the command line. Rules that CLI11 is not given here, such as a non-empty
 * scene name and the WIDTHxHEIGHT form, are tested after the parse and reported with the same exit
 * code 2.
 */
#include "app/launch_options.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace sf::app
{
namespace
{

// Shown at the foot of --help. The text is fixed and not built from the bindings, so a changed
// default key has to be edited here by hand.
constexpr std::string_view kKeysHelp = R"(
Keys (each can be rebound under [input.<Action>] in settings.toml):
  drive: W/S or Up/Down throttle and reverse, A/D or Left/Right steer, Left Ctrl brake, Space handbrake
         (pad: triggers, left stick, B, A)
  walk and fly: arrows or WASD (left stick); Space and Left Shift climb and sink (pad triggers); R and T
         the two fly buttons (pad B, A); the mouse or the right stick turns the camera
  forms: 1 robot, 2 car, 3 bike, 4 helicopter, 5 plane (pad Y and the d-pad)
  menus: Enter, Space or pad A press the focused button; arrows, Tab, d-pad or stick move the focus
  Escape or pad Back close a dialog or advert, else go back (in a level: pause); P pauses and resumes;
  F11 fullscreen; F12 screenshot into the data folder's screenshots/. With --developer, in a level:
  F5 win, F6 fail, F7 game over, F8 health offer, F9 nitro offer, F10 the countdown's last ten seconds.
)";

// Joined directly behind kKeysHelp: that text ends with a line break and this one starts with one,
// which leaves a blank line between the two sections.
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
  invoke [PATH] Class.operation [ARG]  call it on the first active instance (or on the one at PATH) -> value, if any
  get [PATH] Class.field          a field or static             -> value (objects: path, active[, text])
  set [PATH] Class.field VALUE    write it (number, true/false, string, or an object path)
  find-class Class [all]          paths of active (or all) carriers, in hierarchy order -> value
  place PATH X Y Z [YAW]          stand it there, heading YAW degrees; a body comes to rest
  text PATH | texts               one text / every active text  -> value
  active PATH                     active in the hierarchy       -> value
  find-tag TAG                    paths of active objects       -> value
  pose PATH                       world pose                    -> position, euler
  damage PATH AMOUNT [TYPE]       a damage record from the player to the health at PATH -> dead
                                  (TYPE: None, Melee, Bullet, Laser, Explosion; default None)
  pref-get KEY | pref-set KEY INT the preference store          -> value
  key NAME down|up|tap            a key ("escape", "return", "a", "f5"; "pad_back", "pad_a" for the gamepad)
  axis NAME VALUE                 Horizontal or Vertical, -1..1
  timescale                       the time scale                -> value
  ads                             advertising calls so far      -> calls
  screenshot FILE                 PNG of the current frame (offscreen when there is no window)
  frame-stats                     draw calls, triangles, shadow casters, particles of the last drawn frame
  quit                            save and exit

advance and frames run at most 100000 frames a command; until-scene waits at most as long.
Full description: docs/automation.md.)";

// A whole number from `low` to `high`. CLI11's own checks name the range of a double when the word is no number
// ("-5 not in range 0 to 1.79e308"); this says plainly what is wanted.
template <typename T> CLI::Validator WholeNumberIn(T low, T high)
{
    // CLI11 runs this function on the raw word during the parse: an empty string accepts the word,
    // any other string is the error to report. The second argument is the range shown in the help,
    // such as "0-19".
    return CLI::Validator(
        [low, high](std::string& word)
        {
            T value{};
            const char* end = word.data() + word.size();
            const auto [stop, error] = std::from_chars(word.data(), end, value);
            // All four tests are needed. An empty word, a letter or an overflowing number sets
            // `error`; "7x" reads 7 but stops before the end; with the range 0 to 19, "20" reads
            // cleanly and fails only against `high`.
            if (error != std::errc() || stop != end || value < low || value > high)
            {
                return fmt::format("expected a whole number from {} to {}, not \"{}\"", low, high, word);
            }
            return std::string();
        },
        fmt::format("{}-{}", low, high));
}

// "1366x768" into its two edges, each in the allowed range.
bool ReadSize(std::string_view text, int* outWidth, int* outHeight)
{
    // The first 'x' divides the text: in "1366x768" it is at index 4, so the edges are "1366" and
    // "768". A second 'x' stays in the height word and makes it fail.
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
    {
        return false;
    }
    const auto read = [](std::string_view word, int* out)
    {
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *out);
        // Reading must consume the whole word, so "768px" is refused. The number is already stored
        // in `out` when the range is tested, so on false the outputs may hold a refused value.
        return error == std::errc() && end == word.data() + word.size() && *out >= kMinWindowEdge &&
               *out <= kMaxWindowEdge;
    };
    // The height is read only if the width passed. An 'x' at the very end is harmless: substr then
    // gives an empty word, which from_chars refuses.
    return read(text.substr(0, x), outWidth) && read(text.substr(x + 1), outHeight);
}

} // namespace

ParseOutcome ParseLaunchOptions(std::span<const char* const> args)
{
    LaunchOptions options;
    // CLI11 keeps references to these variables and writes to them inside parse, so they have to
    // live until it returns. Their starting values never reach the options unless the matching
    // option was given.
    int64_t frames = 0;
    std::string scene;
    int level = 0;
    std::string dataDir;
    float frameTime = 0.0f;
    std::string screenshot;

    CLI::App cli{"Shiftframe: a combat robot that turns into a car, a bike, a helicopter and a plane.", "shiftframe"};
    cli.set_version_flag("--version", std::string("shiftframe ") + SF_VERSION);
    cli.footer(std::string(kKeysHelp) + std::string(kAutomationHelp));
    cli.add_flag("--headless", options.headless, "Run without a window, GPU or sound device");
    cli.add_flag("--automation", options.automation, "Read commands from standard input (see below)");
    cli.add_flag("--developer", options.developer, "Developer keys and options");
    cli.add_flag("--verbose", options.verbose, "Log debug lines to standard error");
    // Both bounds must have the same type for the template to deduce T, hence int64_t{1}. Zero is
    // refused; leaving the option out is how a run gets no frame limit.
    auto* framesOption =
        cli.add_option("--frames", frames, "Quit after N frames")->check(WholeNumberIn(int64_t{1}, kMaxFrames));
    auto* sceneOption =
        cli.add_option("--scene", scene,
                       "First scene, by name or build number (\"Demonstration\": the staged demonstration; "
                       "droid-arena: every kind of droid; dev/physics-stack and the other dev/ scenes)");
    auto* levelOption =
        cli.add_option("--level", level, "Level index 0-19 set before the first scene")->check(WholeNumberIn(0, 19));
    // Bound straight to the optional field, which stays empty when the option is absent. Because
    // the check reads an unsigned type, "-1" is refused instead of wrapping to 4294967295.
    cli.add_option("--seed", options.seed, "Seed of the random source (a fresh one every run when not given)")
        ->check(WholeNumberIn(uint32_t{0}, std::numeric_limits<uint32_t>::max()));
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "Keep progress, settings and screenshots under DIR");
    // The lower bound keeps out zero and negative frame times.
    auto* frameTimeOption = cli.add_option("--frame-time", frameTime, "Fixed frame time in seconds (headless: 1/60)")
                                ->check(CLI::Range(0.0001f, kMaxFrameTime));
    auto* screenshotOption = cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to FILE");
    std::string size;
    auto* sizeOption = cli.add_option("--size", size, "Window or offscreen picture size WIDTHxHEIGHT (1280x720)");

    try
    {
        std::vector<std::string> words;
        // CLI11's vector overload expects the words in reverse order, and the program name must
        // not be among them. With three arguments the loop adds args[2], then args[1], and stops;
        // with none or only the program name it adds nothing.
        for (size_t i = args.size(); i-- > 1;)
        {
            words.emplace_back(args[i]);
        }
        cli.parse(words);
    }
    catch (const CLI::CallForHelp&)
    {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one, or they would be reported as errors with
        // code 2.
        return {std::nullopt, cli.help(), 0};
    }
    catch (const CLI::CallForVersion&)
    {
        return {std::nullopt, cli.version() + "\n", 0};
    }
    catch (const CLI::ParseError& error)
    {
        return {std::nullopt, std::string("shiftframe: ") + error.what() + " (--help lists the options)\n", 2};
    }

    // An option converts to true when it appeared on the command line, whatever its value, so
    // --level 0 is still told apart from no --level.
    if (*framesOption)
    {
        options.frames = frames;
    }
    if (*sceneOption)
    {
        // An empty word counts as given, so the content needs its own test.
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
    // Without --size the second half is not evaluated and the default 1280 by 720 stays. ReadSize
    // writes into the options directly, which does no harm on failure because they are dropped
    // with the error return.
    if (*sizeOption && !ReadSize(size, &options.widthPx, &options.heightPx))
    {
        return {std::nullopt,
                fmt::format("shiftframe: --size: expected WIDTHxHEIGHT, each {} to {} pixels, not \"{}\"\n",
                            kMinWindowEdge, kMaxWindowEdge, size),
                2};
    }
    // Reached only after a given size has passed its check, so true here means both edges are in
    // range.
    options.sizeGiven = static_cast<bool>(*sizeOption);
    return {options, "", 0};
}

} // namespace sf::app
