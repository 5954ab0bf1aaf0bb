#pragma once
// Runs the real game binary in automation mode and talks to it line by line: one command out, one JSON
// answer back. Every read has a deadline, so a hung game fails the test instead of hanging it.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace sf::test
{

/// One running `shiftframe --headless --automation` process.
class GameProcess
{
  public:
    /// Starts the game with a data folder and extra options (e.g. {"--scene", "LevelSelection"}).
    GameProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Sends one command and returns its answer; {"ok":false,"error":"<harness: ...>"} when the game
    /// died or did not answer within `timeoutSeconds` of wall time.
    nlohmann::json Send(const std::string& command, double timeoutSeconds = 60.0);
    /// Writes one command without waiting for its answer; false when the game no longer reads.
    bool Post(const std::string& command);
    /// Like Send, and fails the current test unless the answer is ok.
    nlohmann::json Expect(const std::string& command, double timeoutSeconds = 60.0);
    /// When the interstitial advert is up: waits for its close button and presses it, as a player must before
    /// reaching anything under it.
    void CloseAdvert();
    /// Closes standard input and waits for the exit code (-1 on timeout, after which the game is killed).
    int CloseAndWait(double timeoutSeconds = 30.0);
    /// Sends the signal with standard input left open and waits for the exit code as CloseAndWait does.
    int SignalAndWait(int signalNumber, double timeoutSeconds = 30.0);
    /// Everything the game wrote to standard error so far.
    const std::string& Errors() const { return m_errors; }

  private:
    bool ReadLine(std::string* line, double timeoutSeconds);
    int WaitForExit(double timeoutSeconds);
    void DrainErrors();

    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_pending;
    std::string m_errors;
};

} // namespace sf::test
