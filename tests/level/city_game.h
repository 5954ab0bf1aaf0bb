#pragma once
// "The City 1" driven headless through an engine, as a player would: buttons clicked through the event system,
// keys through the input queue, a fixed frame time of 1/64 s so that game-time sums are exact.

#include "engine/audio/mixer.h"
#include "engine/core/assert.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "level/game_dialogs_kr41.h"
#include "level/time_controller.h"
#include "platform/recording_advert_service.h"
#include "scenes/scene_list.h"
#include "scenes/the_city_1.h"
#include "state/developer_options.h"
#include "state/global_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::level
{

using state::GlobalScripts;
using Mission = state::StartMissionStatics;

inline constexpr float kFrame = 1.0f / 64.0f;
inline constexpr int kFramesPerSecond = 64;

// Every process-wide field the scene reads, as the program starts.
inline void ResetStatics()
{
    GlobalScripts::CurrLevelIndex = 0;
    Mission::again = true;
    TimeController::isGamePaused = false;
    TimeController::isTimeOver = false;
    state::DeveloperOptions::enabled = false;
}

// One run of the program: the app's engine modules, a recording advert service and the game's scenes.
struct Game
{
    Game()
    {
        modules::InstallEngineModules(engine);
        render = engine.GetSubsystem<render::RenderSystem>();
        adverts = &engine.AddSubsystem(std::make_unique<platform::RecordingAdvertService>());
    }

    void Open(const core::DataPaths& paths) { engine.OpenStorage(paths, fileSystem); }

    /// Loads `level` starting at start position `start` (the middle crossing unless told; none: where the level's
    /// `env` chooses, as in the game).
    void Play(int level, std::optional<int> start = 0)
    {
        GlobalScripts::CurrLevelIndex = level;
        scenes::RegisterScenes(engine);
        if (start)
        {
            scenes::RegisterTheCity1StartingAt(engine, *start);
        }
        ASSERT_TRUE(engine.LoadSceneNow(scenes::kTheCity1));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * kFramesPerSecond)); }

    core::GameObject& Camera() const
    {
        core::GameObject* camera = engine.FindWithTag("MainCamera");
        SF_ASSERT(camera != nullptr, "the scene has a main camera");
        return *camera;
    }
    TimeController& Timer() const { return *Camera().GetComponent<TimeController>(); }
    GameDialogs_KR41& Dialogs() const { return *Camera().GetComponent<GameDialogs_KR41>(); }
    std::string Display() const { return Timer().timeTM->GetText(); }
    bool Shown(const core::Ref<core::GameObject>& panel) const { return panel && panel->IsActiveInHierarchy(); }

    /// Clicks the button bound to "GameDialogs_KR41.<operation>" (or another class's, with `argument` if given), as
    /// the player would.
    void Press(const std::string& operation, const std::string* argument = nullptr)
    {
        const std::string bound =
            operation.find('.') == std::string::npos ? "GameDialogs_KR41." + operation : operation;
        ui::Button* button = ui::FindButtonByBinding(engine, bound, argument);
        ASSERT_NE(button, nullptr) << "no active button bound to " << bound;
        ASSERT_TRUE(ui::ClickButton(engine, *button));
    }

    /// Starts the mission through the direction panel and the mission dialog.
    void StartMission()
    {
        Press("PlayGame");
        Press("startmission_KR41.StartMission");
    }

    /// Runs frames until the scene has been rebuilt (at most `limitSeconds`); returns the frames that took.
    int RunUntilReloaded(float limitSeconds = 20.0f)
    {
        const core::Ref<GameDialogs_KR41> before = &Dialogs();
        int frames = 0;
        while (before && frames < static_cast<int>(limitSeconds * kFramesPerSecond))
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    void Tap(core::Key key)
    {
        engine.GetInput().QueueKey(key, true);
        Frames(1);
        engine.GetInput().QueueKey(key, false);
        Frames(1);
    }

    core::PosixFileSystem fileSystem;
    core::Engine engine;
    render::RenderSystem* render = nullptr;
    platform::RecordingAdvertService* adverts = nullptr;
};

class TheCity1 : public testing::Test
{
  protected:
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }
};

/// A voice of the clip `name` is playing on `bus`.
inline bool Plays(const audio::Mixer& mixer, std::string_view name, audio::Bus bus)
{
    const audio::ClipHandle clip = mixer.FindClip(name);
    const std::vector<audio::VoiceState> voices = mixer.GetVoices();
    return clip && std::any_of(voices.begin(), voices.end(),
                               [&](const audio::VoiceState& voice) { return voice.clip == clip && voice.bus == bus; });
}

} // namespace sf::level
