/*
 * Joins a window and a GL backend to the engine. Create builds the parts in order of dependence
 * and puts them in one State, which the other methods share. PumpEvents carries window events into
 * the engine's input and follows size changes; Present then applies the settings, collects the
 * engine's frame, adds the UI, draws and swaps. The Follow methods of State compare the wanted
 * value with the one last applied and act only on a difference, so they can be called every frame.
 */
#include "app/presentation/window_presenter.h"

#include "app/presentation/display_follower.h"
#include "app/presentation/focus_pause.h"
#include "app/presentation/font_metrics.h"
#include "app/presentation/screenshot_file.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl/sdl_mixer_backend.h"
#include "engine/core/cache_folder.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/input_bindings.h"
#include "engine/core/log.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_window.h"
#include "engine/render/image.h"
#include "engine/render/quality.h"
#include "engine/render/render_scale.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_render.h"
#include "engine/ui/ui_system.h"
#include "platform/display_modes.h"
#include "platform/screen_notice.h"
#include "scenes/frontend_kit.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace sf::app
{
// The members stand in order of dependence because they are destroyed in reverse: the display
// follower and the metrics go before the window and the backend they were built from, and the
// backend goes while the window's GL context still exists.
struct WindowPresenter::State
{
    core::Engine& engine;
    PresenterDesc desc;
    std::unique_ptr<render::gl::GlWindow> window;
    std::unique_ptr<render::gl::GlBackend> backend;
    std::unique_ptr<FontMetrics> metrics;
    FocusPause focus;
    platform::ScreenNotice notice;
    std::optional<DisplayFollower> display;
    render::Rasteriser rasteriser{}; ///< What shades the pixels; known once the backend is made.
    core::Vec2 appliedSize{0.0f};
    // No value differs from every setting, the empty one included, so the first FollowQuality that
    // finds a renderer applies a preset.
    std::optional<std::string> appliedQuality{};
    bool minimized = false;
    // Stays true once set; Present uses it to draw one frame even when the window starts
    // minimised.
    bool drawn = false;

    // Follows the drawable's size whenever it changed, also when no resize event says so (a fullscreen switch
    // without a window manager).
    void FollowSize()
    {
        const core::Vec2 size = window->GetDrawableSize();
        if (size == appliedSize)
        {
            return;
        }
        appliedSize = size;
        backend->SetTargetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        if (auto* renderer = engine.GetSubsystem<render::RenderSystem>())
        {
            renderer->SetScreenSize(size);
        }
        if (auto* ui = engine.GetSubsystem<ui::UiSystem>())
        {
            ui->SetScreenSize(size);
        }
    }

    // Says which pad arrived or left, and names its buttons as it prints them.
    void NotePad(const render::gl::WindowEvents& events)
    {
        if (events.padConnected || events.padDisconnected)
        {
            // The text follows the name the window reports now, not the kind of event: if one pad
            // leaves while another is still named, the notice says that other one is connected.
            const std::string name = window->GetPadName();
            notice.Show(name.empty() ? std::string("Gamepad disconnected") : "Gamepad connected: " + name);
            engine.GetBindings().SetPadFaceLabels(window->GetPadFaceLabels());
        }
    }

    // Draws with the quality the settings name, or the one that suits this machine when they name none; follows
    // a change made while the game runs (the options screen).
    void FollowQuality()
    {
        auto* renderer = engine.GetSubsystem<render::RenderSystem>();
        std::string name = engine.GetSettings().GetString(core::kSettingQuality);
        if (renderer == nullptr || name == appliedQuality)
        {
            return;
        }
        // The settings hold no other value: an unknown one is replaced by the empty default as they load.
        const std::optional<render::Quality> quality = render::ParseQuality(name);
        const render::Quality used = quality.value_or(render::DefaultQuality(backend->IsSoftwareRasteriser()));
        renderer->SetQuality(render::PresetOf(used));
        Log(LogLevel::Info, "app.quality", "drawing quality {}", render::QualityName(used));
        // The setting's text is kept, not the quality used: the test above compares text with
        // text, and an unset quality would otherwise look changed on every call.
        appliedQuality = std::move(name);
    }

    // Draws the 3D view at the scale the settings name, or at the one that suits this machine and the window's size;
    // follows the options screen and the window's size as they change.
    void FollowRenderScale()
    {
        const float scale =
            render::ChooseRenderScale(engine.GetSettings().GetInt(core::kSettingRenderScale), rasteriser,
                                      backend->GetTargetWidth(), backend->GetTargetHeight());
        if (scale != backend->GetRenderScale())
        {
            backend->SetRenderScale(scale);
            // Rounded, not cut, so a product such as 66.99999 is logged as 67 and not 66.
            Log(LogLevel::Info, "app.render-scale", "drawing the 3D view at {} %",
                static_cast<int>(std::lround(scale * 100.0f)));
        }
    }

    [[nodiscard]] Status WritePng(const std::filesystem::path& file);
    void SaveScreenshot();
};

WindowPresenter::WindowPresenter(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// The UI system belongs to the engine and may live on, while the metrics die with m_state right
// after this body, so its plain pointer to them has to be withdrawn first.
WindowPresenter::~WindowPresenter()
{
    if (auto* ui = m_state->engine.GetSubsystem<ui::UiSystem>())
    {
        ui->SetTextMetrics(nullptr);
    }
}

// Both error returns come before anything is handed to the engine, so a failed Create leaves no
// subsystem or pointer behind in it.
Result<std::unique_ptr<WindowPresenter>> WindowPresenter::Create(core::Engine& engine, const PresenterDesc& desc)
{
    const render::Image icon = scenes::front::MakeWindowIcon();
    auto window = render::gl::GlWindow::Create({.widthPx = desc.widthPx,
                                                .heightPx = desc.heightPx,
                                                .vsync = engine.GetSettings().GetBool(core::kSettingVsync),
                                                .fullscreen = false,
                                                .offscreen = desc.offscreen,
                                                .icon = &icon,
                                                .controllerMappings = desc.controllerMappings.string()});
    if (!window)
    {
        return window.GetError();
    }
    // On high-density displays the drawable can have more pixels than the window size asked for,
    // so the backend is sized from it and not from desc.
    const core::Vec2 size = window.Value()->GetDrawableSize();
    // Linked shader programs are kept in the cache folder, so a later start links them instead of compiling.
    const std::optional<std::filesystem::path> cache = core::CacheFolder(core::DataPaths::ReadProcessEnvironment);
    auto backend = render::gl::GlBackend::Create({.widthPx = static_cast<int>(size.x),
                                                  .heightPx = static_cast<int>(size.y),
                                                  .present = !desc.offscreen,
                                                  .framesShown = !window.Value()->IsOffscreen(),
                                                  .releaseMeshCopies = true,
                                                  .releaseTextureCopies = true,
                                                  .programCacheFolder = cache ? *cache / "programs" : ""});
    if (!backend)
    {
        return backend.GetError();
    }
    // Built in place: the notice owns its canvas and is neither copied nor moved.
    auto state = std::unique_ptr<State>(new State{.engine = engine,
                                                  .desc = desc,
                                                  .window = std::move(window.Value()),
                                                  .backend = std::move(backend.Value()),
                                                  .metrics = nullptr,
                                                  .focus = FocusPause(engine),
                                                  .notice = platform::ScreenNotice(engine, "ScreenshotNotice"),
                                                  .display = std::nullopt});
    state->metrics = std::make_unique<FontMetrics>(*state->backend);
    // LP_NUM_THREADS sets the thread count of Mesa's llvmpipe. getenv gives null when it is unset,
    // and hardware_concurrency may give 0 when the count is unknown.
    state->rasteriser = {.software = state->backend->IsSoftwareRasteriser(),
                         .threads = render::SoftwareRasteriserThreads(std::getenv("LP_NUM_THREADS"),
                                                                      std::thread::hardware_concurrency())};
    // Emplaced only now because it takes the window that State owns. It follows the settings
    // before FollowSize reads the drawable below, so the first size passed on is the one after any
    // switch.
    state->display.emplace(engine, *state->window, desc.keepStartSize);
    state->display->Follow();
    std::vector<platform::DisplayMode> modes;
    for (const core::Vec2 mode : state->window->ListDisplayModes())
    {
        modes.push_back({static_cast<int>(mode.x), static_cast<int>(mode.y)});
    }
    engine.AddSubsystem(std::make_unique<platform::DisplayModes>(std::move(modes)));
    if (auto* ui = engine.GetSubsystem<ui::UiSystem>())
    {
        ui->SetTextMetrics(state->metrics.get());
    }
    state->FollowSize();
    state->FollowQuality();

    // Sound through the device when one opens; otherwise the game plays on silently (the reason is logged).
    // Offscreen runs are headless ones: they never touch a sound device.
    if (auto* audio = desc.offscreen ? nullptr : engine.GetSubsystem<audio::AudioSystem>())
    {
        auto device = audio::SdlMixerBackend::Open(audio->GetMixer());
        if (device)
        {
            audio->SetBackend(std::move(device.Value()));
        }
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<WindowPresenter>(new WindowPresenter(std::move(state)));
}

bool WindowPresenter::PumpEvents()
{
    State& s = *m_state;
    const render::gl::WindowEvents events = s.window->PumpEvents(s.engine.GetInput());
    // Minimised is remembered between calls. A restore wins when both events fall into one call:
    // (false || true) && !true gives false.
    s.minimized = (s.minimized || events.minimized) && !events.restored;
    if (events.focusLost)
    {
        s.focus.OnFocusLost();
    }
    // Handled after the loss, so when both flags arrive in one call the gain has the last word.
    if (events.focusGained)
    {
        s.focus.OnFocusGained();
    }
    s.NotePad(events);
    // Comes before FollowSize so that a size changed by the display settings is picked up in the
    // same call.
    s.display->Follow();
    s.FollowSize();
    return !events.quitRequested;
}

void WindowPresenter::Present()
{
    State& s = *m_state;
    core::Input& input = s.engine.GetInput();
    if (input.IsActionPressed(core::kActionFullscreen))
    {
        core::Settings& settings = s.engine.GetSettings();
        // The key only flips the setting and leaves the window to the follower. FollowSize comes
        // right after, so this frame is already drawn at the new size.
        settings.SetBool(core::kSettingFullscreen, !settings.GetBool(core::kSettingFullscreen));
        s.display->Follow();
        s.FollowSize();
    }
    // Unscaled time lets the notice run out at normal speed while game time is slowed or stopped.
    s.notice.Update(s.engine.GetTime().unscaledDeltaTime);
    s.FollowQuality();
    s.FollowRenderScale();
    auto* renderer = s.engine.GetSubsystem<render::RenderSystem>();
    // Nothing is drawn while the window is minimised: nobody could see it.
    if (renderer == nullptr || (s.minimized && s.drawn))
    {
        return;
    }
    render::RenderFrame& frame = renderer->CollectFrame();
    // Emptied first so that nothing of an earlier UI is left, also when there is no UI system to
    // fill the list.
    frame.ui.Clear();
    if (const auto* ui = s.engine.GetSubsystem<ui::UiSystem>())
    {
        ui::EmitDrawList(*ui, renderer->GetAssets(), &frame.ui);
    }
    renderer->Draw(*s.backend, false);
    s.drawn = true;
    // Comes after the draw, so the file holds this frame, and before the swap, which may leave the
    // back buffer's content undefined. The notice is raised once the pixels are read, so a shot
    // does not show its own notice.
    if (input.IsActionPressed(core::kActionScreenshot))
    {
        s.SaveScreenshot();
    }
    if (!s.window->IsOffscreen())
    {
        s.window->SwapBuffers();
    }
}

FrameCounters WindowPresenter::GetLastFrameCounters() const
{
    const render::gl::GlFrameStats& stats = m_state->backend->GetLastFrameStats();
    return {.drawCalls = stats.drawCalls,
            .triangles = stats.triangles,
            .shadowCasters = stats.shadowCasters,
            .particles = stats.particles,
            .viewWidthPx = stats.viewWidthPx,
            .viewHeightPx = stats.viewHeightPx};
}

void WindowPresenter::State::SaveScreenshot()
{
    // The folder is made when the first shot is written, not before.
    std::error_code error;
    // The error_code form does not throw; when the folder cannot be made, the write below fails
    // and the notice tells the player.
    std::filesystem::create_directories(desc.screenshotsDir, error);
    const std::filesystem::path file = NextScreenshotFile(desc.screenshotsDir, std::chrono::system_clock::now());
    if (WritePng(file))
    {
        Log(LogLevel::Info, "app.screenshot", "screenshot saved to {}", file.string());
        notice.Show("Screenshot saved: " + file.filename().string());
    }
    else
    {
        notice.Show("The screenshot could not be saved.");
    }
}

// Serves both the screenshot key and Screenshot. A failed read and a failed save both reach the
// caller as an error.
Status WindowPresenter::State::WritePng(const std::filesystem::path& file)
{
    auto pixels = backend->ReadPixels();
    if (!pixels)
    {
        return pixels.GetError();
    }
    Status saved = render::SavePng(pixels.Value(), file.string());
    if (!saved)
    {
        Log(LogLevel::Error, "app.screenshot-failed", "{}", saved.GetError().message);
    }
    return saved;
}

Status WindowPresenter::Screenshot(const std::filesystem::path& file)
{
    return m_state->WritePng(file);
}

bool WindowPresenter::HasDrawnFrame() const
{
    return m_state->drawn;
}

bool WindowPresenter::IsUnfocused() const
{
    return m_state->focus.IsUnfocused();
}

bool WindowPresenter::IsMinimized() const
{
    return m_state->minimized;
}

int WindowPresenter::GetFrameRate() const
{
    return m_state->display->GetFrameRate(m_state->window->GetRefreshRate());
}

} // namespace sf::app
