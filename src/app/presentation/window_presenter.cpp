#include "app/presentation/window_presenter.h"

#include "app/presentation/font_metrics.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl/sdl_mixer_backend.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_window.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_render.h"
#include "engine/ui/ui_system.h"

#include <fmt/chrono.h>

#include <ctime>

namespace sf::app
{
namespace
{

constexpr const char* kPauseOnFocusLoss = "display.pause_on_focus_loss";
// How loud the game stays while another window has the focus.
constexpr float kUnfocusedVolume = 0.3f;

}  // namespace

struct WindowPresenter::State
{
    core::Engine& engine;
    PresenterDesc desc;
    std::unique_ptr<render::gl::GlWindow> window;
    std::unique_ptr<render::gl::GlBackend> backend;
    std::unique_ptr<FontMetrics> metrics;
    bool unfocused = false;
    bool drawn = false;
    float focusedMasterVolume = 1.0f;

    void ApplySize()
    {
        const core::Vec2 size = window->GetDrawableSize();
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

    void OnFocusLost()
    {
        unfocused = true;
        if (auto* audio = engine.GetSubsystem<audio::AudioSystem>())
        {
            focusedMasterVolume = audio->GetMixer().GetMasterVolume();
            audio->GetMixer().SetMasterVolume(focusedMasterVolume * kUnfocusedVolume);
        }
        // The level pauses as its pause button would, when that button is there to press.
        if (engine.GetSettings().GetBool(kPauseOnFocusLoss))
        {
            if (ui::Button* pause = ui::FindButtonByBinding(engine, "TimeController.Pasue", nullptr))
            {
                ui::ClickButton(engine, *pause);
            }
        }
    }

    void OnFocusGained()
    {
        unfocused = false;
        if (auto* audio = engine.GetSubsystem<audio::AudioSystem>())
        {
            audio->GetMixer().SetMasterVolume(focusedMasterVolume);
        }
    }
};

WindowPresenter::WindowPresenter(std::unique_ptr<State> state) : m_state(std::move(state)) {}
WindowPresenter::~WindowPresenter()
{
    if (auto* ui = m_state->engine.GetSubsystem<ui::UiSystem>())
    {
        ui->SetTextMetrics(nullptr);
    }
}

void WindowPresenter::DeclareSettings(core::Settings& settings)
{
    settings.DeclareBool(kPauseOnFocusLoss, true);
}

Result<std::unique_ptr<WindowPresenter>> WindowPresenter::Create(core::Engine& engine, const PresenterDesc& desc)
{
    auto window = render::gl::GlWindow::Create({.offscreen = desc.offscreen});
    if (!window)
    {
        return window.GetError();
    }
    const core::Vec2 size = window.Value()->GetDrawableSize();
    auto backend = render::gl::GlBackend::Create({.widthPx = static_cast<int>(size.x),
                                                  .heightPx = static_cast<int>(size.y),
                                                  .present = !desc.offscreen});
    if (!backend)
    {
        return backend.GetError();
    }
    auto state = std::make_unique<State>(
        State{engine, desc, std::move(window.Value()), std::move(backend.Value()), nullptr, false, false, 1.0f});
    state->metrics = std::make_unique<FontMetrics>(*state->backend);
    if (auto* ui = engine.GetSubsystem<ui::UiSystem>())
    {
        ui->SetTextMetrics(state->metrics.get());
    }
    state->ApplySize();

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
    return std::unique_ptr<WindowPresenter>(new WindowPresenter(std::move(state)));
}

bool WindowPresenter::PumpEvents()
{
    State& s = *m_state;
    const render::gl::WindowEvents events = s.window->PumpEvents(s.engine.GetInput());
    if (events.resized)
    {
        s.ApplySize();
    }
    if (events.focusLost)
    {
        s.OnFocusLost();
    }
    if (events.focusGained)
    {
        s.OnFocusGained();
    }
    return !events.quitRequested;
}

void WindowPresenter::Present()
{
    State& s = *m_state;
    core::Input& input = s.engine.GetInput();
    if (input.IsActionPressed(core::kActionFullscreen))
    {
        s.window->ToggleFullscreen();
        s.ApplySize();
    }
    auto* renderer = s.engine.GetSubsystem<render::RenderSystem>();
    if (renderer == nullptr)
    {
        return;
    }
    render::RenderFrame& frame = renderer->CollectFrame();
    frame.ui.Clear();
    if (const auto* ui = s.engine.GetSubsystem<ui::UiSystem>())
    {
        ui::EmitDrawList(*ui, renderer->GetAssets(), &frame.ui);
    }
    renderer->Draw(*s.backend, false);
    s.drawn = true;
    if (input.IsActionPressed(core::kActionScreenshot))
    {
        const std::string name = fmt::format("shiftframe-{:%Y%m%d-%H%M%S}.png", fmt::localtime(std::time(nullptr)));
        const std::filesystem::path file = s.desc.screenshotsDir / name;
        if (Screenshot(file))
        {
            Log(LogLevel::Info, "app.screenshot", "screenshot saved to {}", file.string());
        }
    }
    if (!s.window->IsOffscreen())
    {
        s.window->SwapBuffers();
    }
}

Status WindowPresenter::Screenshot(const std::filesystem::path& file)
{
    auto pixels = m_state->backend->ReadPixels();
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

bool WindowPresenter::HasDrawnFrame() const
{
    return m_state->drawn;
}

bool WindowPresenter::IsUnfocused() const
{
    return m_state->unfocused;
}

}  // namespace sf::app
