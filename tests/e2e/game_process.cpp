/*
 * Forks the game with three pipes and exchanges text lines with it. A command passes through Post,
 * ReadLine and a JSON parse, and answers are matched to commands by order alone: after a bare
 * Post, the next Send reads the posted command's answer. Standard error is collected in m_errors
 * while the harness waits for a line or for the exit, so that a talkative game does not block on a
 * full pipe. Both ways of ending the game meet in WaitForExit, which reaps the child and sets
 * m_pid to -1.
 */
#include "e2e/game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sf::test
{
namespace
{

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

GameProcess::GameProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs)
{
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
    {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    std::vector<std::string> args = {SF_GAME_BINARY, "--headless", "--automation", "--data-dir", dataDir.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Runs repeat exactly unless a test picks its own seed.
    if (std::find(extraArgs.begin(), extraArgs.end(), "--seed") == extraArgs.end())
    {
        args.insert(args.end(), {"--seed", "1"});
    }
    m_pid = fork();
    if (m_pid == 0)
    {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // A copy of in[1] left open in the child would keep its own standard input from ever
        // reaching end of file, and closing m_in would no longer end the game.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        {
            close(fd);
        }
        // These pointers lead into the strings of args, which must stay unchanged until execv.
        std::vector<char*> argv;
        for (std::string& a : args)
        {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffered output
        // inherited from the test process.
        _exit(127);
    }
    // With the write ends closed here, reading m_out reports end of file once the game is gone.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    // DrainErrors reads until nothing is left, so an empty pipe must return at once instead of
    // blocking.
    fcntl(m_err, F_SETFL, fcntl(m_err, F_GETFL) | O_NONBLOCK);
    // Writing to a dead game now fails with an error, which Post reports as false, instead of
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);
}

// Stops a game still running when a test ends early, for example after a failed ASSERT.
GameProcess::~GameProcess()
{
    if (m_pid > 0)
    {
        CloseAndWait(10.0);
    }
    for (int fd : {m_out, m_err})
    {
        if (fd >= 0)
        {
            close(fd);
        }
    }
}

void GameProcess::DrainErrors()
{
    char buffer[4096];
    ssize_t n;
    while ((n = read(m_err, buffer, sizeof buffer)) > 0)
    {
        m_errors.append(buffer, static_cast<size_t>(n));
    }
}

// Text after the newline stays in m_pending for the next call: "a\nb" yields "a" and keeps "b".
bool GameProcess::ReadLine(std::string* line, double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        const size_t newline = m_pending.find('\n');
        if (newline != std::string::npos)
        {
            *line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return true;
        }
        // Recomputed each round, so output that completes no line does not extend the deadline.
        const double left = timeoutSeconds - SecondsSince(start);
        if (left <= 0)
        {
            return false;
        }
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        // The cast rounds down; the extra millisecond keeps 0.0004 s from becoming a zero wait
        // that spins.
        if (poll(fds, 2, static_cast<int>(left * 1000) + 1) < 0)
        {
            return false;
        }
        DrainErrors();
        // A hang-up counts too: the last output is still readable, and after it read returns 0 and
        // ends the wait.
        if (fds[0].revents & (POLLIN | POLLHUP))
        {
            char buffer[4096];
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0)
            {
                return false;
            }
            m_pending.append(buffer, static_cast<size_t>(n));
        }
    }
}

bool GameProcess::Post(const std::string& command)
{
    const std::string line = command + "\n";
    return m_in >= 0 && write(m_in, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

nlohmann::json GameProcess::Send(const std::string& command, double timeoutSeconds)
{
    if (!Post(command))
    {
        return {{"ok", false}, {"error", "harness: the game is not reading commands"}};
    }
    std::string answer;
    if (!ReadLine(&answer, timeoutSeconds))
    {
        return {{"ok", false}, {"error", "harness: no answer to \"" + command + "\"; stderr: " + m_errors}};
    }
    // With exceptions off, bad text gives a discarded value, which becomes an ordinary failed
    // answer below.
    nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded())
    {
        return {{"ok", false}, {"error", "harness: not JSON: " + answer}};
    }
    return parsed;
}

nlohmann::json GameProcess::Expect(const std::string& command, double timeoutSeconds)
{
    nlohmann::json answer = Send(command, timeoutSeconds);
    EXPECT_EQ(answer.value("ok", false), true) << command << " -> " << answer.dump();
    return answer;
}

void GameProcess::CloseAdvert()
{
    if (Send("active AdvertOverlay/Interstitial").value("value", false))
    {
        Expect("advance 1.05");
        Expect("press HouseAdvertOverlay.CloseInterstitial");
    }
}

int GameProcess::CloseAndWait(double timeoutSeconds)
{
    if (m_in >= 0)
    {
        close(m_in);
        m_in = -1;
    }
    return WaitForExit(timeoutSeconds);
}

int GameProcess::SignalAndWait(int signalNumber, double timeoutSeconds)
{
    // After the game is reaped m_pid is -1, and kill with -1 would signal every process this user
    // may signal.
    if (m_pid > 0)
    {
        kill(m_pid, signalNumber);
    }
    return WaitForExit(timeoutSeconds);
}

int GameProcess::WaitForExit(double timeoutSeconds)
{
    if (m_pid <= 0)
    {
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0)
    {
        DrainErrors();
        if (SecondsSince(start) > timeoutSeconds)
        {
            // SIGKILL cannot be caught, so the blocking waitpid that follows can reap the child.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        pollfd fd{m_err, POLLIN, 0};
        poll(&fd, 1, 20);
    }
    m_pid = -1;
    // Picks up what the game wrote between the last drain and its exit.
    DrainErrors();
    // Death by a signal also gives -1, so a crash cannot pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace sf::test
