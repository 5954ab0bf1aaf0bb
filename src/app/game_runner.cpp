#include "app/game_runner.h"

#include "app/automation/automation_session.h"
#include "app/automation/input_lines.h"
#include "app/engine_modules.h"
#include "app/frame_pacer.h"
#include "app/presentation/window_presenter.h"
#include "app/quit_signals.h"
#include "engine/core/class_info.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/gl/gl_window.h"
#include "engine/ui/ui_system.h"
#include "scenes/music_clips.h"
#include "scenes/scene_list.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <unistd.h>

namespace sf::app
{
namespace
{

// While the window is unfocused or minimised the game runs about ten frames a second.
constexpr auto kIdleFrame = std::chrono::milliseconds(100);
// The player's own gamepad mappings, in SDL's controller database format, next to the settings.
constexpr const char* kControllerMappingsFile = "gamecontrollerdb.txt";

// The level index is a static of the game scripts; reach it through its class table so the runner
// needs no game header.
void SetStartLevel(int level)
{
    const core::ClassInfo* globals = core::ClassRegistry::Instance().Find("GlobalScripts");
    const core::FieldInfo* field = globals != nullptr ? globals->FindField("CurrLevelIndex") : nullptr;
    if (field == nullptr || !field->set(nullptr, core::Value::Int(level)))
    {
        Log(LogLevel::Warning, "app.level-ignored", "--level {} ignored: this build has no level index", level);
    }
}

// The developer option is a static of the game state, reached the same way.
void SetDeveloperOption(bool enabled)
{
    const core::ClassInfo* options = core::ClassRegistry::Instance().Find("DeveloperOptions");
    const core::FieldInfo* field = options != nullptr ? options->FindField("enabled") : nullptr;
    if (field == nullptr || !field->set(nullptr, core::Value::Bool(enabled)))
    {
        Log(LogLevel::Warning, "app.developer-ignored", "--developer ignored: this build has no developer options");
    }
}

bool LoadFirstScene(core::Engine& engine, const std::optional<std::string>& requested)
{
    const auto& list = engine.GetBuildList();
    std::string name = requested.value_or(list.empty() ? std::string() : list.front());
    if (requested)
    {
        int number = -1;
        const char* begin = requested->data();
        const char* end = begin + requested->size();
        if (const auto [ptr, ec] = std::from_chars(begin, end, number); ec == std::errc() && ptr == end)
        {
            name = number >= 0 && number < static_cast<int>(list.size()) ? list[static_cast<size_t>(number)] : "";
        }
    }
    if (name.empty() || !engine.HasScene(name))
    {
        std::string known;
        for (size_t i = 0; i < list.size(); ++i)
        {
            known += fmt::format("  {}  \"{}\"\n", i, list[i]);
        }
        std::fprintf(stderr, "shiftframe: no scene \"%s\"; the build list is:\n%s", requested.value_or("0").c_str(),
                     known.c_str());
        return false;
    }
    return engine.LoadSceneNow(name);
}

// The loop of one run: frames of the engine, drawn when there is a presenter.
class Runner
{
  public:
    Runner(core::Engine& engine, const LaunchOptions& options, const core::DataPaths& paths)
        : m_engine(engine), m_options(options), m_screenshotsDir(paths.GetScreenshotsDir()),
          m_controllerMappings(paths.HasConfigFolder() ? paths.GetConfigDir() / kControllerMappingsFile
                                                       : std::filesystem::path())
    {
    }

    // A window unless headless; headless runs get an offscreen presenter for screenshots.
    bool OpenPresenter(bool offscreen)
    {
        auto presenter = WindowPresenter::Create(m_engine, {.offscreen = offscreen,
                                                            .screenshotsDir = m_screenshotsDir,
                                                            .widthPx = m_options.widthPx,
                                                            .heightPx = m_options.heightPx,
                                                            .keepStartSize = m_options.sizeGiven,
                                                            .controllerMappings = m_controllerMappings});
        if (!presenter)
        {
            std::fprintf(stderr, "shiftframe: %s\n", presenter.GetError().message.c_str());
            return false;
        }
        m_presenter = std::move(presenter.Value());
        return true;
    }

    void RunFrame(float frameTime)
    {
        if (QuitSignalled())
        {
            m_engine.RequestQuit(); // ends a long automation command at this frame
        }
        if (m_presenter && !m_presenter->PumpEvents())
        {
            m_engine.RequestQuit();
        }
        m_engine.RunFrame(frameTime);
        // Headless runs draw only the frames a screenshot asks for.
        if (m_presenter && !m_options.headless)
        {
            m_presenter->Present();
        }
    }

    std::string Screenshot(const std::string& file)
    {
        if (!m_presenter && !OpenPresenter(true))
        {
            return "no offscreen GL context could be made";
        }
        if (m_options.headless || !m_presenter->HasDrawnFrame())
        {
            m_presenter->Present();
        }
        const Status saved = m_presenter->Screenshot(file);
        return saved ? std::string() : saved.GetError().message;
    }

    void RunFrames()
    {
        const bool realClock = m_presenter && !m_options.frameTime;
        const float fixed = m_options.frameTime.value_or(1.0f / 60.0f);
        // A window never runs faster than its display refreshes, with or without vsync.
        FramePacer pacer(m_presenter ? m_presenter->GetFrameRate() : 0);
        auto last = std::chrono::steady_clock::now();
        for (int64_t frame = 0; !m_engine.IsQuitRequested() && !QuitSignalled(); ++frame)
        {
            if (m_options.frames && frame >= *m_options.frames)
            {
                break;
            }
            if (m_presenter && (m_presenter->IsUnfocused() || m_presenter->IsMinimized()) &&
                WaitForQuitSignal(kIdleFrame))
            {
                break;
            }
            if (realClock)
            {
                pacer.SetRate(m_presenter->GetFrameRate());
                pacer.Wait();
            }
            const auto now = std::chrono::steady_clock::now();
            const float delta = realClock ? std::chrono::duration<float>(now - last).count() : fixed;
            last = now;
            RunFrame(delta);
        }
    }

    // One command a line until `quit`, the end of input or a signal; answers on standard output only.
    void RunAutomation()
    {
        const float frameTime = m_options.frameTime.value_or(1.0f / 60.0f);
        AutomationHooks hooks;
        hooks.runFrame = [this, frameTime] { RunFrame(frameTime); };
        hooks.screenshot = [this](const std::string& file) { return Screenshot(file); };
        hooks.frameStats = [this]() -> std::optional<FrameCounters>
        {
            if (!m_presenter || !m_presenter->HasDrawnFrame())
            {
                return std::nullopt;
            }
            return m_presenter->GetLastFrameCounters();
        };
        AutomationSession session(m_engine, frameTime, std::move(hooks));
        InputLines input(STDIN_FILENO);
        // A quit from the game itself (the menu's confirmed exit) ends the session like `quit` does.
        while (!session.IsQuitRequested() && !m_engine.IsQuitRequested() && !QuitSignalled())
        {
            const std::optional<std::string> line = input.Next();
            if (!line)
            {
                break;
            }
            std::cout << session.Execute(*line) << '\n' << std::flush;
        }
    }

    bool FinalScreenshot()
    {
        if (!m_options.screenshot)
        {
            return true;
        }
        const std::string error = Screenshot(m_options.screenshot->string());
        if (!error.empty())
        {
            std::fprintf(stderr, "shiftframe: screenshot not written: %s\n", error.c_str());
        }
        return error.empty();
    }

  private:
    core::Engine& m_engine;
    const LaunchOptions& m_options;
    std::filesystem::path m_screenshotsDir;
    std::filesystem::path m_controllerMappings;
    std::unique_ptr<WindowPresenter> m_presenter;
};

} // namespace

int RunGame(const LaunchOptions& options)
{
    SetLogLevel(options.verbose ? LogLevel::Debug : LogLevel::Info);
    InstallQuitSignals();

    core::PosixFileSystem fileSystem;
    auto paths = core::DataPaths::Resolve(options.dataDir, core::DataPaths::ReadProcessEnvironment);
    if (!paths)
    {
        std::fprintf(stderr, "shiftframe: %s\n", paths.GetError().message.c_str());
        return 1;
    }
    // Before anything is written or a library speaks: a window needs a display.
    if (!options.headless)
    {
        if (const std::string missing = render::gl::FindMissingDisplay(); !missing.empty())
        {
            std::fprintf(stderr, "shiftframe: %s\n", missing.c_str());
            return 1;
        }
    }
    paths.Value().Prepare(fileSystem);
    // The music renders on its own thread while the window opens and the first screens build.
    scenes::PrepareSoundtrack();

    // A run with no seed given differs from the last; the log keeps the seed so that the run can be repeated.
    const uint32_t seed = options.seed.value_or(std::random_device{}());
    if (!options.seed)
    {
        Log(LogLevel::Info, "app.seed", "random seed {} (repeat the run with --seed {})", seed, seed);
    }
    core::Engine engine({.seed = seed});
    engine.OpenStorage(paths.Value(), fileSystem);
    AssembleEngine(engine, fileSystem,
                   paths.Value().HasDataFolder() ? paths.Value().GetDataDir() : std::filesystem::path());
    // Headless runs lay out and draw at the asked size from the first frame, as a window of that size would.
    if (auto* ui = engine.GetSubsystem<ui::UiSystem>())
    {
        ui->SetScreenSize({static_cast<float>(options.widthPx), static_cast<float>(options.heightPx)});
    }
    scenes::RegisterScenes(engine);
    engine.GetSettings().ReportUnknownKeys();

    Runner runner(engine, options, paths.Value());
    if (!options.headless && !runner.OpenPresenter(false))
    {
        return 1;
    }
    if (options.level)
    {
        SetStartLevel(*options.level);
    }
    if (options.developer)
    {
        SetDeveloperOption(true);
    }
    if (!LoadFirstScene(engine, options.scene))
    {
        return 2;
    }

    if (options.automation)
    {
        runner.RunAutomation();
    }
    else
    {
        runner.RunFrames();
    }
    const bool screenshotWritten = runner.FinalScreenshot();
    engine.SaveStorage();
    return screenshotWritten ? 0 : 1;
}

} // namespace sf::app
