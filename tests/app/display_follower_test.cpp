#include "app/engine_modules.h"
#include "app/presentation/window_presenter.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/ui/ui_system.h"
#include "platform/display_modes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace sf::app
{
namespace
{

// One game with an offscreen window for the process. It is never closed: closing the last window unloads the GL
// driver, which takes its one-time allocations out of sight of the leak checker.
struct OffscreenGame
{
    core::PosixFileSystem fileSystem;
    core::Engine engine;
    std::unique_ptr<WindowPresenter> presenter;
    std::string error;

    OffscreenGame()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // No player files: nothing of this run is kept.
        AssembleEngine(engine, fileSystem, {});
        auto created =
            WindowPresenter::Create(engine, {.offscreen = true, .screenshotsDir = {}, .widthPx = 640, .heightPx = 360});
        if (created)
        {
            presenter = std::move(created.Value());
        }
        else
        {
            error = created.GetError().message;
        }
    }
};

OffscreenGame& Game()
{
    static auto* game = new OffscreenGame();
    return *game;
}

// The presentation follows the display options the moment they change, as the options screen's preview needs.
TEST(DisplayFollower, InterfaceSizeAndFrameRateFollowTheSettingsAtOnce)
{
    OffscreenGame& game = Game();
    ASSERT_NE(game.presenter, nullptr) << game.error;
    core::Settings& settings = game.engine.GetSettings();
    auto* ui = game.engine.GetSubsystem<ui::UiSystem>();

    settings.SetInt(core::kSettingUiScale, 150);
    ASSERT_TRUE(game.presenter->PumpEvents());
    EXPECT_FLOAT_EQ(ui->GetInterfaceScale(), 1.5f);
    settings.SetInt(core::kSettingUiScale, 75);
    ASSERT_TRUE(game.presenter->PumpEvents());
    EXPECT_FLOAT_EQ(ui->GetInterfaceScale(), 0.75f);

    settings.SetInt(core::kSettingFrameCap, 30);
    EXPECT_EQ(game.presenter->GetFrameRate(), 30);
    // The options screen's size row has modes to offer, whatever the display says.
    EXPECT_FALSE(platform::ListDisplayModes(game.engine).empty());
}

} // namespace
} // namespace sf::app
