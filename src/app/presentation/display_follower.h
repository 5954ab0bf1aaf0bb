#pragma once
// DisplayFollower: keeps the window as the player's display options say, whenever they change (the options screen,
// F11): fullscreen, the window's size, vsync, and the interface size of every canvas; and the frame rate the runner
// paces to. An offscreen picture keeps the size it was made with. Main thread only.

#include <optional>
#include <utility>

namespace sf::core
{
class Engine;
}

namespace sf::render::gl
{
class GlWindow;
}

namespace sf::app
{

/// Applies the display settings to a window.
class DisplayFollower
{
  public:
    /// Both must outlive the follower. `keepStartSize`: the window keeps the size it opened with (given on the
    /// command line) until the player picks another.
    DisplayFollower(core::Engine& engine, render::gl::GlWindow& window, bool keepStartSize)
        : m_engine(engine), m_window(window), m_keepStartSize(keepStartSize)
    {
    }

    /// Applies what changed since the last call (everything on the first).
    void Follow();
    /// The frames a second to pace to: the player's limit, else the display's `refreshHz` (0 when unknown).
    [[nodiscard]] int GetFrameRate(int refreshHz) const;

  private:
    core::Engine& m_engine;
    render::gl::GlWindow& m_window;
    std::optional<bool> m_fullscreen;
    std::optional<bool> m_vsync;
    std::optional<std::pair<int, int>> m_size;
    bool m_keepStartSize = false;
};

} // namespace sf::app
