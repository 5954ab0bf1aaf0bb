#pragma once
// The windowed (or offscreen) presentation of the game: the SDL window and GL context, the GL backend, sound
// through the device when one opens, input from the window, drawing of the 3D frame and the UI, F11 for
// fullscreen, F12 for a screenshot, and the unfocused behaviour (pause, fewer frames, quieter sound).

#include "app/automation/automation_session.h"
#include "engine/core/result.h"

#include <filesystem>
#include <memory>
#include <string>

namespace sf::core
{
class Engine;
} // namespace sf::core

namespace sf::app
{

/// How to present.
struct PresenterDesc
{
    bool offscreen = false;               ///< No display needed; nothing is shown (screenshots, CI).
    std::filesystem::path screenshotsDir; ///< Where F12 writes; made on the first shot.
    int widthPx = 1280;                   ///< Window (or offscreen picture) size.
    int heightPx = 720;
    bool keepStartSize = false;                 ///< The size was asked for: the window size setting waits its turn.
    std::filesystem::path controllerMappings{}; ///< The player's extra gamepad mappings (missing is fine).
};

/// Draws the engine's scenes and feeds it the window's input.
class WindowPresenter
{
  public:
    /// Opens the window and GL; fails with the one-line reason (no display, no GL 3.3) and what to do.
    [[nodiscard]] static Result<std::unique_ptr<WindowPresenter>> Create(core::Engine& engine,
                                                                         const PresenterDesc& desc);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    /// Takes the window's events into the engine's input; false when the player closed the window.
    bool PumpEvents();
    /// Draws the frame the engine has just run and shows it.
    void Present();
    /// Writes the last drawn frame as PNG.
    [[nodiscard]] Status Screenshot(const std::filesystem::path& file);
    /// True while the window has no focus (the runner draws fewer frames then).
    bool IsUnfocused() const;
    /// True while the window is minimised (nothing is drawn then).
    bool IsMinimized() const;
    /// The frames a second to pace to: the player's limit, else the display's refresh rate (0 when unknown).
    int GetFrameRate() const;
    /// True once Present has drawn a frame.
    bool HasDrawnFrame() const;
    /// Counters of the last drawn frame.
    FrameCounters GetLastFrameCounters() const;

  private:
    struct State;
    explicit WindowPresenter(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace sf::app
