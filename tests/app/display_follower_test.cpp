#include "app/engine_modules.h"
#include "app/presentation/window_presenter.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/ui/ui_system.h"
#include "platform/display_modes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace sf::app
{
namespace
{

// The presentation follows the display options the moment they change, as the options screen's preview needs.
TEST(DisplayFollower, InterfaceSizeAndFrameRateFollowTheSettingsAtOnce)
{
    test::TempFolder data;
    core::PosixFileSystem fileSystem;
    core::Engine engine;
    AssembleEngine(engine, fileSystem, data.Path());
    auto presenter = WindowPresenter::Create(
        engine, {.offscreen = true, .screenshotsDir = data.Path(), .widthPx = 640, .heightPx = 360});
    ASSERT_TRUE(presenter) << presenter.GetError().message;
    core::Settings& settings = engine.GetSettings();
    auto* ui = engine.GetSubsystem<ui::UiSystem>();

    settings.SetInt(core::kSettingUiScale, 150);
    ASSERT_TRUE(presenter.Value()->PumpEvents());
    EXPECT_FLOAT_EQ(ui->GetInterfaceScale(), 1.5f);
    settings.SetInt(core::kSettingUiScale, 75);
    ASSERT_TRUE(presenter.Value()->PumpEvents());
    EXPECT_FLOAT_EQ(ui->GetInterfaceScale(), 0.75f);

    settings.SetInt(core::kSettingFrameCap, 30);
    EXPECT_EQ(presenter.Value()->GetFrameRate(), 30);
    // The options screen's size row has modes to offer, whatever the display says.
    EXPECT_FALSE(platform::ListDisplayModes(engine).empty());
}

} // namespace
} // namespace sf::app
