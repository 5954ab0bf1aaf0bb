#pragma once
// The automation interface: one command a line in, one JSON object a line out, driving the same scenes a
// player sees. Answers are {"ok":true,...} with the result in the fields the command names (else "value"),
// or {"ok":false,"error":"..."} naming what was wrong. Bad input never changes the game's state.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sf::core
{
class Engine;
}

namespace sf::app
{

/// Most frames one `frames` or `advance` command may run (also stated in --help).
inline constexpr int kMaxFramesPerCommand = 100'000;

/// What the last drawn frame cost the GL backend.
struct FrameCounters
{
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int particles = 0;
    int viewWidthPx = 0; ///< The 3D view's size (below the window's at a render scale under 100 %).
    int viewHeightPx = 0;
};

/// What the session needs from the presentation side (screenshots exist only with a renderer).
struct AutomationHooks
{
    /// Writes a PNG of the current frame; returns an empty string or an error message.
    std::function<std::string(const std::string& file)> screenshot;
    /// Runs one frame of the game (the runner's frame: engine, drawing when there is a window).
    std::function<void()> runFrame;
    /// Counters of the last drawn frame (draw calls, triangles, shadow casters, particles), or none before the
    /// first frame is drawn.
    std::function<std::optional<FrameCounters>()> frameStats;
};

/// Executes automation commands against one engine.
class AutomationSession
{
  public:
    AutomationSession(core::Engine& engine, float frameTime, AutomationHooks hooks);

    /// Runs one command line and returns its answer (one line of JSON, no newline).
    std::string Execute(std::string_view line);
    /// True once `quit` was executed.
    bool IsQuitRequested() const { return m_quit; }

  private:
    core::Engine& m_engine;
    float m_frameTime;
    AutomationHooks m_hooks;
    bool m_quit = false;
};

} // namespace sf::app
