#pragma once
// GlWindow: the SDL2 window with its OpenGL 3.3 core context, or with SDL's offscreen video driver an EGL context
// without any display server (screenshots, automation, GL tests). It turns SDL events into engine input and
// reports quit, resize and focus changes. Only the app (and GL tests) use it; main thread.

#include "engine/core/input_binding.h"
#include "engine/core/math.h"
#include "engine/core/result.h"

#include <memory>
#include <string>
#include <vector>

namespace sf::core
{
class Input;
}

namespace sf::render
{
struct Image;
}

namespace sf::render::gl
{

/// How to open the window.
struct WindowDesc
{
    std::string title = "Shiftframe";
    int widthPx = 1280;
    int heightPx = 720;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;     ///< Desktop fullscreen.
    bool offscreen = false;      ///< Use SDL's offscreen driver: no display needed, nothing shown.
    const Image* icon = nullptr; ///< The window's icon (RGBA), or none.
    /// Extra gamepad mappings in SDL's controller database format (the player's own file; missing is fine), on top of
    /// the database SDL carries.
    std::string controllerMappings{};
};

/// What happened since the last PumpEvents.
struct WindowEvents
{
    bool quitRequested = false; ///< Window closed, or SIGINT/SIGTERM through SDL.
    bool resized = false;       ///< The drawable size changed; read GetDrawableSize().
    bool focusLost = false;
    bool focusGained = false;
    bool minimized = false;       ///< The window was minimised (nothing of it shows until it is restored).
    bool restored = false;        ///< It came back from being minimised.
    bool padConnected = false;    ///< A gamepad was plugged in and is now the one read.
    bool padDisconnected = false; ///< The pad read was unplugged (another one, if any, is read now).
};

/// Why no window can be opened without asking SDL (which prints its own lines first): neither DISPLAY nor
/// WAYLAND_DISPLAY is set and no video driver was chosen. Empty when a window may be tried.
std::string FindMissingDisplay();

/// The window and its GL context. Non-copyable; destroying it closes the window and shuts SDL's video down.
class GlWindow
{
  public:
    /// Opens the window and makes its GL 3.3 core context current. Fails with Unsupported and a one-line message
    /// naming what is missing (no display, no GL 3.3) and what to do about it.
    [[nodiscard]] static Result<std::unique_ptr<GlWindow>> Create(const WindowDesc& desc = {});
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Drains SDL's event queue into `input` (keys, mouse in drawable pixels, gamepad) and returns the window events.
    WindowEvents PumpEvents(core::Input& input);
    /// Shows the frame drawn into the default framebuffer.
    void SwapBuffers();
    /// Desktop fullscreen or a window.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    /// The window's size in screen units when not fullscreen.
    void SetWindowSize(int width, int height);
    /// Waits for the display's refresh on each swap (adaptive when the driver has it), or not.
    void SetVsync(bool vsync);
    /// The sizes the display offers (one per refresh rate; the caller drops repeats); empty when unknown.
    [[nodiscard]] std::vector<core::Vec2> ListDisplayModes() const;
    /// The name and face labels of the pad read now; empty name when none is connected.
    [[nodiscard]] std::string GetPadName() const;
    [[nodiscard]] core::PadFaceLabels GetPadFaceLabels() const;
    bool IsOffscreen() const;
    /// The display's refresh rate in Hz, or 0 when it is not known.
    int GetRefreshRate() const;
    /// Size of the GL drawable in pixels (differs from the window size on high-density displays).
    core::Vec2 GetDrawableSize() const;
    /// "4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (...)", for the log.
    std::string DescribeContext() const;

  private:
    struct State;
    explicit GlWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace sf::render::gl
