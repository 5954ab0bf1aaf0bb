// The one assembly of the engine's modules: their order, what a test leaves out, and the settings they take.

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/ui_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sf::modules
{
namespace
{

using enum Module;

TEST(EngineModules, LeavingModulesOutKeepsTheOrderOfTheRest)
{
    struct Case
    {
        const char* name;
        ModulesDesc desc;
        std::vector<Module> expected;
    };
    // The first row leaves nothing out and must stay first, because the check after the loop
    // compares ModuleOrder() with it. The last row names Navigation before Physics and still
    // expects Physics first: the set says which modules are kept, not in what order.
    const Case cases[] = {
        {"all", {}, {Physics, Animation, Navigation, Ui, Audio, Rendering}},
        {"no animation", {.leftOut = {Animation}}, {Physics, Navigation, Ui, Audio, Rendering}},
        {"no navigation or sound", {.leftOut = {Navigation, Audio}}, {Physics, Animation, Ui, Rendering}},
        {"physics and navigation only",
         {.leftOut = ModuleSet::AllExcept({Navigation, Physics})},
         {Physics, Navigation}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Installed modules belong to the engine, so each row needs a new one.
        core::Engine engine;
        InstallEngineModules(engine, row.desc);
        EXPECT_EQ(InstalledModules(engine), row.expected);
    }
    const std::span<const Module> order = ModuleOrder();
    EXPECT_EQ(std::vector<Module>(order.begin(), order.end()), cases[0].expected);
}

TEST(EngineModules, InstallOnlyGivesTheOneModule)
{
    core::Engine engine;
    ui::UiSystem& ui = InstallOnly<ui::UiSystem>(engine, Ui);
    // Compares addresses: the returned reference must be the very instance the engine hands out,
    // not a second one.
    EXPECT_EQ(engine.GetSubsystem<ui::UiSystem>(), &ui);
    EXPECT_EQ(InstalledModules(engine), std::vector<Module>{Ui});
}

TEST(EngineModules, SoundTakesThePlayersVolumes)
{
    test::TempFolder folder;
    // The lookup answers nothing for every name, so no value from the machine running the test can
    // enter through it.
    Result<core::DataPaths> paths =
        core::DataPaths::Resolve(folder.Path(), [](std::string_view) { return std::optional<std::string>(); });
    ASSERT_TRUE(paths);
    core::PosixFileSystem fs;
    paths.Value().Prepare(fs);
    // The order matters: the file is complete on disk before OpenStorage, and the modules are
    // installed after that, so the audio system can find the volumes.
    std::ofstream(paths.Value().GetSettingsFile()) << "[audio]\nmaster_volume = 0.5\nmusic_volume = 0.25\n";
    core::Engine engine;
    engine.OpenStorage(paths.Value(), fs);
    InstallEngineModules(engine);
    const audio::Mixer& mixer = engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    // 0.5 and 0.25 are exact in binary, so plain equality holds. The effects volume is absent from
    // the file and stays at 1.
    EXPECT_EQ(mixer.GetMasterVolume(), 0.5f);
    EXPECT_EQ(mixer.GetBusVolume(audio::Bus::Music), 0.25f);
    EXPECT_EQ(mixer.GetBusVolume(audio::Bus::Effects), 1.0f);
}

} // namespace
} // namespace sf::modules
