#pragma once
// One run of the game for the front-end tests: an engine with the physics, animation, UI, sound, drawing, house
// advert and web page modules, the player's files in a folder that outlives the run (so a second Game is a restart),
// the game's scenes, and helpers that press buttons through the event system as a player would. Fixed frame time of
// 1/64 s so sums of game time are exact.

#include "engine/audio/audio_system.h"
#include "engine/core/assert.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/preference_store.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "frontend/camera_controller.h"
#include "frontend/mission_selection.h"
#include "platform/house_advert_service.h"
#include "platform/web_pages.h"
#include "scenes/scene_list.h"
#include "state/global_scripts.h"
#include "state/shared_statics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace sf::frontend::test
{

inline constexpr float kFrame = 1.0f / 64.0f;
inline constexpr int kFramesPerSecond = 64;

/// The statics the front end touches, as the program starts.
inline void ResetStatics()
{
    state::GlobalScripts::CurrLevelIndex = 0;
    state::CameraControllerStatics::count = 0;
    state::LevelSelectionStatics::levelLoaded.clear();
    state::StartMissionStatics::again = true;
}

/// The player's folders for one test; a Game opened on the same folders again is a restart of the program.
class PlayerFiles
{
  public:
    explicit PlayerFiles(const std::filesystem::path& root) : m_paths(Resolve(root)) { m_paths.Prepare(m_fileSystem); }
    const core::DataPaths& Paths() const { return m_paths; }
    core::FileSystem& FileSystem() { return m_fileSystem; }

  private:
    static core::DataPaths Resolve(const std::filesystem::path& root)
    {
        Result<core::DataPaths> paths =
            core::DataPaths::Resolve(root, [](std::string_view) { return std::optional<std::string>(); });
        SF_ASSERT(paths.IsOk(), "a --data-dir style override always resolves");
        return std::move(paths.Value());
    }

    core::PosixFileSystem m_fileSystem;
    core::DataPaths m_paths;
};

/// One run of the program.
struct Game
{
    explicit Game(PlayerFiles& files)
    {
        engine.OpenStorage(files.Paths(), files.FileSystem());
        modules::InstallEngineModules(engine);
        adverts = &engine.AddSubsystem(std::make_unique<platform::HouseAdvertService>(
            engine, platform::HouseAdvertDesc{.fileSystem = &files.FileSystem(),
                                              .consentFile = files.Paths().GetDataDir() / "adverts.toml"}));
        auto opener = std::make_unique<platform::RecordingUrlOpener>();
        urls = opener.get();
        pages = &engine.AddSubsystem(std::make_unique<platform::WebPageService>(engine, std::move(opener)));
        scenes::RegisterScenes(engine);
    }
    ~Game() { engine.SaveStorage(); }

    /// Starts the program at its first scene.
    void Start() { Load(engine.GetBuildList().front()); }
    void Load(const std::string& scene) { ASSERT_TRUE(engine.LoadSceneNow(scene)) << scene; }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * kFramesPerSecond)); }

    std::string Scene() { return engine.GetActiveScene().GetName(); }
    core::PreferenceStore& Prefs() { return engine.GetPrefs(); }

    /// The active, interactable button bound to "Class.operation" (with that argument), or nullptr.
    ui::Button* Find(const std::string& operation, const std::optional<std::string>& argument = {})
    {
        return ui::FindButtonByBinding(engine, operation, argument ? &*argument : nullptr);
    }
    /// Clicks that button through the event system; a failed test when there is none.
    void Press(const std::string& operation, const std::optional<std::string>& argument = {})
    {
        ui::Button* button = Find(operation, argument);
        ASSERT_NE(button, nullptr) << "no active, interactable button bound to " << operation;
        ASSERT_TRUE(ui::ClickButton(engine, *button));
    }
    /// Presses and runs one frame, in which a scene load asked for takes place.
    void PressAndStep(const std::string& operation, const std::optional<std::string>& argument = {})
    {
        Press(operation, argument);
        Frames(1);
    }

    /// Waits until the interstitial can be closed and presses its close button, as a player does before reaching
    /// the screen under it; nothing when none is shown.
    void CloseAdvert()
    {
        if (!adverts->IsInterstitialShown())
        {
            return;
        }
        while (!adverts->CanCloseInterstitial())
        {
            Frames(1);
        }
        Press("HouseAdvertOverlay.CloseInterstitial");
    }

    void TapKey(core::Key key)
    {
        engine.GetInput().QueueKey(key, true);
        Frames(1);
        engine.GetInput().QueueKey(key, false);
        Frames(1);
    }

    /// The object at a path of the active scene ("Canvas/Panel"); a test failure when there is none.
    core::GameObject& Object(const std::string& path)
    {
        core::GameObject* found = engine.GetActiveScene().FindByPath(path);
        SF_ASSERT(found != nullptr, "the scene has the object the test names");
        return *found;
    }
    bool Shown(const std::string& path) { return Object(path).IsActiveInHierarchy(); }

    template <typename T> T& Script()
    {
        T* found = engine.GetActiveScene().FindObjectOfType<T>();
        SF_ASSERT(found != nullptr, "the scene carries the script the test names");
        return *found;
    }

    core::Engine engine;
    platform::HouseAdvertService* adverts = nullptr;
    platform::WebPageService* pages = nullptr;
    platform::RecordingUrlOpener* urls = nullptr;
};

} // namespace sf::frontend::test
