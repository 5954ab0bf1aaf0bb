#include "app/game_runner.h"

#include "app/automation/automation_session.h"
#include "app/engine_modules.h"
#include "engine/core/class_info.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "scenes/scene_list.h"

#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace sf::app
{
namespace
{

std::atomic<bool> s_signalled{false};

void OnSignal(int)
{
    s_signalled = true;
}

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

bool LoadFirstScene(core::Engine& engine, const std::optional<std::string>& requested)
{
    const std::string name = [&]() -> std::string {
        if (!requested)
        {
            const auto& list = engine.GetBuildList();
            return list.empty() ? std::string() : list.front();
        }
        int number = -1;
        const char* begin = requested->data();
        const char* end = begin + requested->size();
        if (const auto [ptr, ec] = std::from_chars(begin, end, number); ec == std::errc() && ptr == end)
        {
            const auto& list = engine.GetBuildList();
            return number >= 0 && number < static_cast<int>(list.size()) ? list[static_cast<size_t>(number)]
                                                                          : std::string();
        }
        return *requested;
    }();
    if (name.empty() || !engine.HasScene(name))
    {
        std::string known;
        for (size_t i = 0; i < engine.GetBuildList().size(); ++i)
        {
            known += fmt::format("  {}  \"{}\"\n", i, engine.GetBuildList()[i]);
        }
        std::fprintf(stderr, "shiftframe: no scene \"%s\"; the build list is:\n%s", requested.value_or("0").c_str(),
                     known.c_str());
        return false;
    }
    return engine.LoadSceneNow(name);
}

// One command a line until `quit`, the end of input or a signal; answers on standard output only.
void RunAutomation(core::Engine& engine, float frameTime)
{
    AutomationHooks hooks;
    hooks.runFrame = [&engine, frameTime] { engine.RunFrame(frameTime); };
    AutomationSession session(engine, frameTime, std::move(hooks));
    std::string line;
    while (!session.IsQuitRequested() && !s_signalled && std::getline(std::cin, line))
    {
        std::cout << session.Execute(line) << '\n' << std::flush;
    }
}

}  // namespace

int RunGame(const LaunchOptions& options)
{
    SetLogLevel(options.verbose ? LogLevel::Debug : LogLevel::Info);
    if (!options.headless)
    {
        std::fprintf(stderr, "shiftframe: this build has no window yet; run with --headless\n");
        return 1;
    }

    core::PosixFileSystem fileSystem;
    auto paths = core::DataPaths::Resolve(options.dataDir, core::DataPaths::ReadProcessEnvironment);
    if (!paths)
    {
        std::fprintf(stderr, "shiftframe: %s\n", paths.GetError().message.c_str());
        return 1;
    }
    paths.Value().Prepare(fileSystem);

    core::Engine engine({.seed = options.seed});
    engine.OpenStorage(paths.Value(), fileSystem);
    InstallEngineModules(engine);
    scenes::RegisterScenes(engine);
    engine.GetSettings().ReportUnknownKeys();
    if (options.level)
    {
        SetStartLevel(*options.level);
    }
    if (!LoadFirstScene(engine, options.scene))
    {
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const float frameTime = options.frameTime.value_or(1.0f / 60.0f);
    if (options.automation)
    {
        RunAutomation(engine, frameTime);
    }
    else
    {
        for (int64_t frame = 0; !engine.IsQuitRequested() && !s_signalled; ++frame)
        {
            if (options.frames && frame >= *options.frames)
            {
                break;
            }
            engine.RunFrame(frameTime);
        }
    }
    engine.SaveStorage();
    return 0;
}

}  // namespace sf::app
