#pragma once
// "The City 1" with the player in it, on the app's engine modules, driven as a player would: buttons clicked through
// the event system, keys pressed. Frames of 1/64 s.

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/preference_store.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "platform/recording_advert_service.h"
#include "player/robo_transform_controler_kr41.h"
#include "scenes/scene_list.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"
#include "state/shared_statics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace sf::player
{

inline constexpr float kFrame = 1.0f / 64.0f;

/// One level of the city with its player.
struct Game
{
    /// Level `level` from start position `start` (0: the middle crossing).
    explicit Game(int level, int robotChoice = 0, int start = 0)
    {
        state::StartMissionStatics::again = true;
        modules::InstallEngineModules(engine);
        audio = engine.GetSubsystem<audio::AudioSystem>();
        engine.AddSubsystem(std::make_unique<platform::RecordingAdvertService>());
        engine.GetPrefs().SetInt("Robot", robotChoice);
        state::GlobalScripts::CurrLevelIndex = level;
        scenes::RegisterScenes(engine);
        scenes::RegisterTheCity1StartingAt(engine, start);
        EXPECT_TRUE(engine.LoadSceneNow(scenes::kTheCity1));
        Frames(2);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f)); }

    void Press(const std::string& operation, const std::string* argument = nullptr)
    {
        ui::Button* button = ui::FindButtonByBinding(engine, operation, argument);
        ASSERT_NE(button, nullptr) << "no active button bound to " << operation;
        ASSERT_TRUE(ui::ClickButton(engine, *button));
    }

    // The city's traffic parked out of the way: a sound test hears the player's machine alone.
    void SilenceTraffic()
    {
        core::GameObject* traffic = engine.GetActiveScene().FindByPath("City/Traffic");
        ASSERT_NE(traffic, nullptr);
        traffic->SetActive(false);
    }

    void StartMission()
    {
        Press("GameDialogs_KR41.PlayGame");
        Press("startmission_KR41.StartMission");
        Frames(1);
    }

    // Clicks the form button and lets the change play out.
    void ChangeTo(const std::string& form)
    {
        Press("RoboTransformControler_KR41.start_transformationto_Obj", &form);
        Seconds(4.0f);
    }

    RoboTransformControler_KR41& Controller() const
    {
        return *engine.FindWithTag("controls")->GetComponent<RoboTransformControler_KR41>();
    }
    core::GameObject& Camera() const { return *engine.FindWithTag("MainCamera"); }
    core::GameObject* Current() const { return Controller().getcurrent_objplayer(); }

    int ActiveForms() const
    {
        int active = 0;
        for (const auto& form : Controller().players)
        {
            active += form->IsActiveInHierarchy() ? 1 : 0;
        }
        return active;
    }

    uint64_t Plays(std::string_view clip) const
    {
        return audio->GetMixer().GetClipInfo(audio->GetMixer().FindClip(clip))->playCount;
    }

    core::Engine engine;
    audio::AudioSystem* audio = nullptr;
};

} // namespace sf::player
