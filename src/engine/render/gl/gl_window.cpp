/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and turns SDL's event queue into engine
 * input plus a set of window flags. Create checks for a display, starts SDL's subsystems, opens
 * the window, then makes and checks the context. What it acquires goes into a State, whose
 * destructor undoes it whether Create fails halfway or the window is closed later. PumpEvents
 * translates keys, buttons and axes through small mapping functions, and opens, closes and swaps
 * the one gamepad that State holds. Swap interval and context queries act on the current GL
 * context, so they rely on the one Create made current.
 */
#include "engine/render/gl/gl_window.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/image.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <string_view>

namespace sf::render::gl
{
namespace
{

using core::Key;
using core::PadAxis;
using core::PadButton;

// Maps by keycode, so by what the user's layout prints on the key and not by its physical place.
// Keys outside the ranges and the list give nullopt, and PumpEvents then drops the event.
std::optional<Key> MapKey(SDL_Keycode k)
{
    // SDL's letter keycodes are the ASCII codes of the lower-case letters, so the offset from 'a'
    // carries over: 'c' is 99 - 97 = 2, giving Key::A + 2. This needs Key::A to Key::Z to stay
    // consecutive and in alphabetical order.
    if (k >= SDLK_a && k <= SDLK_z)
    {
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    }
    // The number row works the same way: '7' is 55 - 48 = 7, so Num0 + 7. Keypad digits have
    // keycodes of their own and are not matched here.
    if (k >= SDLK_0 && k <= SDLK_9)
    {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    }
    // F1 to F12 are consecutive in SDL, so F5 lands on F1 + 4. F13 and up do not follow on from
    // F12 there, so the range could not simply be widened.
    if (k >= SDLK_F1 && k <= SDLK_F12)
    {
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    }
    switch (k)
    {
    case SDLK_ESCAPE:
        return Key::Escape;
    // The system Back key, such as Android's, acts as Escape.
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_RETURN:
        return Key::Return;
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    default:
        return std::nullopt;
    }
}

// SDL names the buttons by position on its standard controller layout, after applying the pad's
// mapping. Buttons without an engine counterpart, such as paddles, give nullopt and are ignored.
std::optional<PadButton> MapPadButton(Uint8 b)
{
    switch (b)
    {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DpadRight;
    default:
        return std::nullopt;
    }
}

// The two triggers are axes as well, so they arrive through SDL's axis events and not as buttons.
std::optional<PadAxis> MapPadAxis(Uint8 a)
{
    switch (a)
    {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return PadAxis::RightTrigger;
    default:
        return std::nullopt;
    }
}

// Adaptive vsync when the driver has it, else plain vsync; or none.
void ApplySwapInterval(bool vsync)
{
    if (!vsync)
    {
        SDL_GL_SetSwapInterval(0);
    }
    else if (SDL_GL_SetSwapInterval(-1) != 0)
    {
        // A non-zero result for interval -1 means the driver refused adaptive vsync, so an
        // interval of 1 is requested instead.
        SDL_GL_SetSwapInterval(1);
    }
}

// Returns the first joystick that SDL has a controller mapping for and that opens, or null. One
// that fails to open does not end the search. The caller owns the result and must close it.
SDL_GameController* OpenFirstController()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        if (SDL_IsGameController(i) == SDL_TRUE)
        {
            if (SDL_GameController* pad = SDL_GameControllerOpen(i))
            {
                return pad;
            }
        }
    }
    return nullptr;
}

} // namespace

// Used both by the check made before SDL starts and by the one on the driver SDL picked, so both
// failures read the same.
constexpr std::string_view kNoDisplay = "no display: neither X11 nor Wayland is reachable (DISPLAY, WAYLAND_DISPLAY); "
                                        "run with --headless, or set SDL_VIDEODRIVER=offscreen to render without a "
                                        "display";

// Owns the SDL objects behind a window. Create fills it step by step, so a pointer still null
// means that step was not reached, or for the pad that none is open.
struct GlWindow::State
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* pad = nullptr;
    bool offscreen = false;
    bool fullscreen = false;

    // Releases in reverse order of dependence: the context goes before the window it was made for,
    // and the subsystems go last because the other calls still need them. It also runs when Create
    // returns an error after making the State, which is why each pointer is tested.
    ~State()
    {
        if (pad != nullptr)
        {
            SDL_GameControllerClose(pad);
        }
        if (context != nullptr)
        {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr)
        {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

GlWindow::GlWindow(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// Defined here, where State is a complete type; the unique_ptr could not delete it from the
// header, which only declares it.
GlWindow::~GlWindow() = default;

std::string FindMissingDisplay()
{
    // A variable that is set but empty counts as not set.
    const auto set = [](const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY") ? std::string() : std::string(kNoDisplay);
}

Result<std::unique_ptr<GlWindow>> GlWindow::Create(const WindowDesc& desc)
{
    if (!desc.offscreen)
    {
        if (std::string missing = FindMissingDisplay(); !missing.empty())
        {
            return Error{ErrorCode::Unsupported, std::move(missing)};
        }
    }
    if (desc.offscreen)
    {
        // SDL picks its video driver while video starts, so the hint has to be in place before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // The app handles SIGINT/SIGTERM itself and quits after the frame.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // If video and gamepads cannot start together, video is tried alone, so a machine without
    // working gamepad support still gets its window. Only the second failure is reported.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return Error{ErrorCode::Unsupported,
                     fmt::format("no display: SDL cannot start video ({}); run with --headless, or set "
                                 "SDL_VIDEODRIVER=offscreen for offscreen rendering",
                                 SDL_GetError())};
    }
    // Without a display SDL quietly falls back to its offscreen driver; a window nobody can see is only wanted when
    // asked for (desc.offscreen, or SDL_VIDEODRIVER=offscreen in the environment).
    const char* driver = SDL_GetCurrentVideoDriver();
    // A string_view must not be built from a null pointer, so no driver becomes an empty name.
    const std::string_view chosen = driver != nullptr ? driver : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = chosen == "offscreen" || chosen == "dummy";
    // With nothing requested, "offscreen" is refused as a silent fallback; with
    // SDL_VIDEODRIVER=offscreen the names match and opening goes on.
    if (invisible && !desc.offscreen && (requested == nullptr || chosen != requested))
    {
        // No State exists yet to shut SDL down, so it is done by hand here. The later error
        // returns leave it to State's destructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return Error{ErrorCode::Unsupported, std::string(kNoDisplay)};
    }
    auto state = std::make_unique<State>();
    // Follows the driver in use and not desc.offscreen, so a driver chosen through the environment
    // also gets a hidden window and no vsync.
    state->offscreen = invisible;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // High-DPI support lets the drawable have more pixels than the window has points; PumpEvents
    // scales the mouse to match.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (desc.fullscreen)
    {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (state->offscreen)
    {
        flags |= SDL_WINDOW_HIDDEN;
    }
    state->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.widthPx,
                                     desc.heightPx, flags);
    // The message is built before the State is destroyed, so SDL_GetError still holds the cause of
    // this failure.
    if (state->window == nullptr)
    {
        return Error{ErrorCode::Unsupported, fmt::format("cannot open a {}x{} OpenGL window ({}); run with --headless",
                                                         desc.widthPx, desc.heightPx, SDL_GetError())};
    }
    // The picture is read as four bytes per pixel with no padding between rows: an icon 64 wide
    // has rows of 256 bytes. If the surface cannot be made, the window just goes without the icon.
    if (desc.icon != nullptr && desc.icon->width > 0 && desc.icon->height > 0)
    {
        // SDL copies the pixels; the surface only borrows them for the call.
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(desc.icon->pixels.data()), desc.icon->width,
                                               desc.icon->height, 32, desc.icon->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon != nullptr)
        {
            SDL_SetWindowIcon(state->window, icon);
            SDL_FreeSurface(icon);
        }
    }
    state->context = SDL_GL_CreateContext(state->window);
    if (state->context == nullptr)
    {
        return Error{ErrorCode::Unsupported,
                     fmt::format("no OpenGL 3.3 core context ({}): update the graphics driver or run with --headless",
                                 SDL_GetError())};
    }
    // epoxy gives the version as major * 10 + minor, so 3.3 is 33 and 4.6 is 46; the message
    // splits it again with / 10 and % 10. It needs a current context, which SDL_GL_CreateContext
    // has just provided.
    if (epoxy_gl_version() < 33)
    {
        return Error{ErrorCode::Unsupported,
                     fmt::format("OpenGL 3.3 is needed but the driver offers {}.{}: update it or run with --headless",
                                 epoxy_gl_version() / 10, epoxy_gl_version() % 10)};
    }
    // Offscreen has no refresh to wait for.
    ApplySwapInterval(desc.vsync && !state->offscreen);
    // The call returns how many mappings were added, or -1 on failure, so a missing file passes
    // without a message.
    if (!desc.controllerMappings.empty() && SDL_GameControllerAddMappingsFromFile(desc.controllerMappings.c_str()) > 0)
    {
        Log(LogLevel::Info, "render.pad-mappings", "gamepad mappings added from {}", desc.controllerMappings);
    }
    state->fullscreen = desc.fullscreen;
    // The constructor is private, so make_unique cannot call it. The State is moved away here;
    // what needs it must come earlier.
    auto window = std::unique_ptr<GlWindow>(new GlWindow(std::move(state)));
    Log(LogLevel::Info, "render.context", "OpenGL {}", window->DescribeContext());
    return window;
}

WindowEvents GlWindow::PumpEvents(core::Input& input)
{
    // SDL reports the mouse in window points; the UI lays out in drawable pixels, which are more of them on a
    // high-density display.
    int windowW = 1;
    int windowH = 1;
    SDL_GetWindowSize(m_state->window, &windowW, &windowH);
    const core::Vec2 drawable = GetDrawableSize();
    // A window 1280 points wide with a 2560 pixel drawable gives a scale of 2, so the point (100,
    // 50) becomes (200, 100). A window size of zero falls back to 1 to avoid dividing by it.
    const core::Vec2 scale(windowW > 0 ? drawable.x / static_cast<float>(windowW) : 1.0f,
                           windowH > 0 ? drawable.y / static_cast<float>(windowH) : 1.0f);
    auto toDrawable = [&](int x, int y) { return core::Vec2(static_cast<float>(x), static_cast<float>(y)) * scale; };
    WindowEvents events;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
    {
        switch (e.type)
        {
        case SDL_QUIT:
            events.quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED comes for changes made by the program as well as by the user, whereas
            // SDL's RESIZED event leaves the former out.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            {
                events.resized = true;
            }
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            {
                events.focusLost = true;
                // The release of a key held at this moment may go to another window, so holding it
                // must not outlast the focus.
                input.ReleaseAll();
            }
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            {
                events.focusGained = true;
            }
            else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            {
                events.minimized = true;
            }
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
            {
                events.restored = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The system's auto-repeat is dropped, so holding a key queues a single press.
            if (e.key.repeat != 0)
            {
                break;
            }
            if (const std::optional<Key> key = MapKey(e.key.keysym.sym))
            {
                input.QueueKey(*key, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            input.SetMousePosition(toDrawable(e.motion.x, e.motion.y));
            // Relative motion is scaled like the position, so both are in drawable pixels.
            input.AddMouseMotion(toDrawable(e.motion.xrel, e.motion.yrel));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            // Left is 0, right is 1, and every other button, the middle one included, is 2.
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            input.SetMousePosition(toDrawable(e.button.x, e.button.y));
            input.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            // preciseY keeps the fractions of a notch that touchpads and smooth wheels report.
            input.AddScroll(e.wheel.preciseY);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL also sends this event for pads already plugged in at start, so Create opens none
            // itself. While one pad is in use, further ones are left unopened.
            if (m_state->pad == nullptr)
            {
                // In this event "which" is a device index, as SDL_GameControllerOpen expects; in
                // the removal event it is an instance id, hence the different comparison there.
                m_state->pad = SDL_GameControllerOpen(e.cdevice.which);
                input.SetPadConnected(m_state->pad != nullptr);
                events.padConnected = m_state->pad != nullptr;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (m_state->pad != nullptr &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_state->pad)) == e.cdevice.which)
            {
                SDL_GameControllerClose(m_state->pad);
                // Another pad still plugged in takes over.
                m_state->pad = OpenFirstController();
                // Stays true when another pad took over, even though padDisconnected is reported.
                input.SetPadConnected(m_state->pad != nullptr);
                events.padDisconnected = true;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<PadButton> b = MapPadButton(e.cbutton.button))
            {
                input.QueuePadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const std::optional<PadAxis> a = MapPadAxis(e.caxis.axis))
            {
                // Scales SDL's 16-bit value so that full deflection, 32767, is 1.0 and 16384 is
                // about 0.5. No dead zone is applied here.
                input.SetPadAxis(*a, static_cast<float>(e.caxis.value) / 32767.0f);
            }
            break;
        default:
            break;
        }
    }
    return events;
}

void GlWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(m_state->window);
}

void GlWindow::SetFullscreen(bool fullscreen)
{
    m_state->fullscreen = fullscreen;
    // Desktop fullscreen covers the screen at the desktop's own resolution, without switching the
    // display mode; 0 goes back to a window.
    SDL_SetWindowFullscreen(m_state->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::SetWindowSize(int width, int height)
{
    SDL_SetWindowSize(m_state->window, width, height);
}

void GlWindow::SetVsync(bool vsync)
{
    // An offscreen window stays at interval 0 whatever is asked, as in Create.
    ApplySwapInterval(vsync && !m_state->offscreen);
}

std::vector<core::Vec2> GlWindow::ListDisplayModes() const
{
    std::vector<core::Vec2> modes;
    const int display = SDL_GetWindowDisplayIndex(m_state->window);
    // A negative display index means SDL could not tell, and a negative mode count means it
    // failed; either way the loop does not run and the list stays empty.
    const int count = display < 0 ? 0 : SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0)
        {
            modes.emplace_back(static_cast<float>(mode.w), static_cast<float>(mode.h));
        }
    }
    return modes;
}

std::string GlWindow::GetPadName() const
{
    const char* name = m_state->pad != nullptr ? SDL_GameControllerName(m_state->pad) : nullptr;
    // A pad whose name SDL does not know is called "Gamepad", so that it is not mistaken for no
    // pad.
    return m_state->pad == nullptr ? std::string() : std::string(name != nullptr ? name : "Gamepad");
}

core::PadFaceLabels GlWindow::GetPadFaceLabels() const
{
    using core::PadFaceLabels;
    if (m_state->pad == nullptr)
    {
        return PadFaceLabels::Letters;
    }
    // Only these three controller types get shapes; other types, unknown ones included, get
    // letters, as does having no pad.
    switch (SDL_GameControllerGetType(m_state->pad))
    {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
        return PadFaceLabels::Shapes;
    default:
        return PadFaceLabels::Letters;
    }
}

bool GlWindow::IsFullscreen() const
{
    return m_state->fullscreen;
}

bool GlWindow::IsOffscreen() const
{
    return m_state->offscreen;
}

int GlWindow::GetRefreshRate() const
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_state->window);
    // SDL itself uses a refresh rate of 0 for unspecified, so both kinds of unknown look the same
    // to the caller.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
    {
        return 0;
    }
    return mode.refresh_rate;
}

core::Vec2 GlWindow::GetDrawableSize() const
{
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_state->window, &w, &h);
    return core::Vec2(static_cast<float>(w), static_cast<float>(h));
}

std::string GlWindow::DescribeContext() const
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, which must not reach the formatter as a C string, so "?" takes
    // its place.
    return fmt::format("{} on {}", version ? version : "?", renderer ? renderer : "?");
}

} // namespace sf::render::gl
