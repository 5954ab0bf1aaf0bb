/*
 * Starts the game or the floor program as a child process, drives it through a pipe to its
 * standard input and turns what it prints into figures. ReadScenes turns the scene list into
 * scenes; RunScene measures one of them, and MeasureStartup times a start up to the first answer
 * line. Both go through the same sequence: spawn, write commands, read answers, end the input,
 * drain the output, then reap the child. That order matters, because each side can block on the
 * other's end of a pipe. The answers are JSON, one object per line, and are parsed only after the
 * process has ended.
 */
#include "frame_cost_runs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sf::bench
{
namespace
{

using Clock = std::chrono::steady_clock;
constexpr const char* kFrameTime = "0.0166667";

// Strips spaces and tabs only. For "  a b " the first kept index is 2 and the last 4, so 3
// characters from index 2 give "a b".
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone has no first index, and substr would throw on npos.
    if (first == std::string::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// Splits on blanks; double quotes keep blanks inside one word.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Tells an empty quoted word from no word at all: `--a "b c" ""` gives three words, the last
    // one empty, while a run of blanks adds none.
    bool any = false;
    for (const char c : text)
    {
        if (c == '"')
        {
            quoted = !quoted;
            any = true;
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (any)
            {
                words.push_back(word);
            }
            word.clear();
            any = false;
        }
        else
        {
            word += c;
            any = true;
        }
    }
    if (any)
    {
        words.push_back(word);
    }
    return words;
}

// Empty fields between separators are kept, but nothing follows a trailing one: "a||b" gives "a",
// "", "b", and "a|" gives just "a". Empty text gives no fields.
std::vector<std::string> SplitFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, separator))
    {
        fields.push_back(Trim(field));
    }
    return fields;
}

/// The environment of a run: SDL's offscreen video driver, no sound device, the asked rasteriser threads.
std::vector<std::string> RunEnvironment(const std::string& threads)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string_view text(*entry);
        // Inherited values are dropped first, so the ones appended below are the sole entries of
        // their names. With "default" this also keeps the caller's own LP_NUM_THREADS from
        // reaching the child.
        if (!text.starts_with("SDL_VIDEODRIVER=") && !text.starts_with("SDL_AUDIODRIVER=") &&
            !text.starts_with("LP_NUM_THREADS="))
        {
            env.emplace_back(text);
        }
    }
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    if (threads != "default")
    {
        env.push_back("LP_NUM_THREADS=" + threads);
    }
    return env;
}

// Builds the null-terminated array that posix_spawn expects. The pointers lead into the given
// strings, so those must outlive the array and stay unchanged while it is in use.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
    {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

/// A started child with a pipe to its standard input and one from its standard output.
struct Child
{
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

// A failed start is reported through a pid of -1. The first argument must be a path to the
// program, since posix_spawn does not search PATH.
Child Start(std::vector<std::string> args, const std::string& threads)
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (pipe(in) != 0 || pipe(out) != 0)
    {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added: first the pipe ends become
    // standard input and output, then the original descriptors are closed. A child that kept in[1]
    // would hold its own input open and never see it end.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (const int fd : {in[0], in[1], out[0], out[1]})
    {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<std::string> env = RunEnvironment(threads);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. With out[1] still open here, reading the output would
    // never reach its end and ReadAll would hang.
    close(in[0]);
    close(out[1]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

// A pipe may take only part of the text per call, hence the loop. It stops without a report when a
// write fails; empty text writes nothing.
void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
        {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// Returns once every write end of the pipe is closed, normally when the child exits, so the child
// must have been told to stop before this is called.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
    {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

/// Reads the child's answers up to and including the line of the draw counters (the last before it quits).
std::string ReadUntilCounters(int fd)
{
    std::string text;
    size_t lineStart = 0;
    char c = 0;
    // One byte at a time, so that nothing after the counters' line is consumed; ReadAll collects
    // the rest later. The loop also ends if the child closes its output early.
    while (read(fd, &c, 1) == 1)
    {
        text += c;
        if (c == '\n')
        {
            // Starting at lineStart confines the search to the line just completed.
            if (text.find("draw_calls", lineStart) != std::string::npos)
            {
                break;
            }
            lineStart = text.size();
        }
    }
    return text;
}

/// The process's resident memory now, MB (0 when it cannot be read).
double ResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.starts_with("VmRSS:"))
        {
            // Skips the six characters of the label; atof passes over the blanks and stops at the
            // unit. The kernel reports kB, so "VmRSS:  204800 kB" gives 200.
            return std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    return 0.0;
}

/// Waits for the child; fills the run's CPU time and peak memory from its resource usage.
bool Finish(const Child& child, ProcessRun& run)
{
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would add up all the runs
    // so far.
    if (wait4(child.pid, &status, 0, &usage) != child.pid)
    {
        return false;
    }
    auto seconds = [](const timeval& t)
    { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    // User and system time summed over the child's threads, so it can exceed the wall time.
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Linux gives ru_maxrss in kB.
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // The figures are filled in even when the child failed; death by a signal counts as failure
    // too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Every answer must be ok; the frame-stats answer carries the counters.
bool ReadAnswers(const std::string& output, ProcessRun& run)
{
    std::stringstream lines(output);
    std::string line;
    nlohmann::json last;
    int answers = 0;
    while (std::getline(lines, line))
    {
        // With exceptions turned off, a malformed or blank line yields a discarded value, which
        // the check below rejects.
        const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
        if (answer.is_discarded() || !answer.value("ok", false))
        {
            run.error = "answer: " + line;
            return false;
        }
        if (answer.contains("draw_calls"))
        {
            last = answer;
        }
        ++answers;
    }
    // Output without a single line would otherwise get past the loop unchecked.
    if (answers == 0)
    {
        run.error = "no answer";
        return false;
    }
    run.counters.drawCalls = last.value("draw_calls", 0);
    run.counters.triangles = last.value("triangles", 0);
    return true;
}

// mkdtemp replaces the X's in place, so the pattern holds the real path afterwards. An empty path
// means that no directory was made.
std::filesystem::path MakeDataDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "frame_cost.XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
}

std::vector<std::string> GameArgs(const RunPrograms& programs, const std::vector<std::string>& options,
                                  const std::filesystem::path& dataDir)
{
    std::vector<std::string> args = {programs.game,  "--automation", "--seed",     "1",
                                     "--frame-time", kFrameTime,     "--data-dir", dataDir.string()};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

} // namespace

// Stops at the first malformed line. Scenes read before it stay in the result, so callers need to
// look at the error first.
SceneFile ReadScenes(const std::string& path)
{
    SceneFile file;
    std::ifstream in(path);
    if (!in)
    {
        file.error = "cannot read the scene list " + path;
        return file;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the file.
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (Trim(line).empty() || Trim(line).starts_with('#'))
        {
            continue;
        }
        // The split ignores quotes, so neither '|' nor ';' can be part of an option, command or
        // setting.
        const std::vector<std::string> fields = SplitFields(line, '|');
        if (fields.size() < 2 || fields.size() > 4 || fields[0].empty())
        {
            file.error = path + ":" + std::to_string(number) + ": expected NAME | options | commands | settings";
            return file;
        }
        FrameCostScene scene{.name = fields[0], .options = SplitWords(fields[1]), .setup = {}, .settings = {}};
        auto items = [&fields](size_t index)
        {
            std::vector<std::string> list;
            // A missing field yields an empty list. Both branches produce a temporary (the second
            // a copy), so list can grow during the loop. "a; ;b" gives "a" and "b".
            for (const std::string& item : index < fields.size() ? SplitFields(fields[index], ';') : list)
            {
                if (!item.empty())
                {
                    list.push_back(item);
                }
            }
            return list;
        };
        scene.setup = items(2);
        scene.settings = items(3);
        file.scenes.push_back(std::move(scene));
    }
    return file;
}

// A scene named exactly "floor" runs the floor program, which takes its frame count as an argument
// and gets no commands or data directory.
ProcessRun RunScene(const RunPrograms& programs, const FrameCostScene& scene, const std::string& threads, int frames)
{
    ProcessRun run;
    const bool floor = scene.name == "floor";
    const std::filesystem::path dataDir = floor ? std::filesystem::path() : MakeDataDir();
    if (!scene.settings.empty())
    {
        // The stream's scope ends before the child is started, so the settings are flushed to disk
        // by then.
        std::ofstream settings(dataDir / "settings.toml");
        for (const std::string& line : scene.settings)
        {
            settings << line << '\n';
        }
    }
    const auto start = Clock::now();
    const Child child = Start(floor ? std::vector<std::string>{programs.floor, std::to_string(frames)}
                                    : GameArgs(programs, scene.options, dataDir),
                              threads);
    if (child.pid < 0)
    {
        run.error = "cannot start " + (floor ? programs.floor : programs.game);
        return run;
    }
    // With the set-up command "a" and 300 frames this becomes "a", "frames 300" and "frame-stats",
    // one per line.
    std::string commands;
    if (!floor)
    {
        for (const std::string& command : scene.setup)
        {
            commands += command + "\n";
        }
        commands += "frames " + std::to_string(frames) + "\nframe-stats\n";
    }
    // Both programs wait after their counters until told to quit, so the memory they hold after the measured
    // frames can be read.
    WriteAll(child.input, commands);
    std::string output = ReadUntilCounters(child.output);
    run.steadyMb = ResidentMb(child.pid);
    WriteAll(child.input, floor ? "" : "quit\n");
    // The floor is sent no quit, so the end of its input is its signal. This has to come before
    // ReadAll, which waits for the child to finish writing.
    close(child.input);
    output += ReadAll(child.output);
    close(child.output);
    // Reaped only after the output is drained, because a child blocked on a full pipe would never
    // exit.
    const bool exited = Finish(child, run);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!dataDir.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // ReadAnswers stands first so that it runs, and fills in the counters, even when the process
    // failed. Its own error message then takes precedence over the general one below.
    run.ok = ReadAnswers(output, run) && exited;
    if (!exited && run.error.empty())
    {
        run.error = "the process failed";
    }
    return run;
}

double MeasureStartup(const RunPrograms& programs, const std::string& threads)
{
    const std::filesystem::path dataDir = MakeDataDir();
    const auto start = Clock::now();
    const Child child = Start(GameArgs(programs, {"--scene", "MainMenu3"}, dataDir), threads);
    if (child.pid < 0)
    {
        return 0.0;
    }
    WriteAll(child.input, "frames 1\n");
    char c = 0;
    while (read(child.output, &c, 1) == 1 && c != '\n')
    {
    }
    // Taken before the quit, so shutdown and clean-up are not counted.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    WriteAll(child.input, "quit\n");
    close(child.input);
    (void)ReadAll(child.output);
    close(child.output);
    // Finish is needed here only to reap the child; its figures are dropped.
    ProcessRun ignored;
    (void)Finish(child, ignored);
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
    return ms;
}

} // namespace sf::bench
