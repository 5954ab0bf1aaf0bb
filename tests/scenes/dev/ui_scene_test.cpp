// The UI sandbox: the slider fills the three images and its label, the interactable button counts and the other
// does not, the toggle hides the radial fill, and scrolling the list moves its scrollbar.

#include "engine/core/game_object.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"
#include "scenes/dev/dev_scene_run.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <string>

namespace sf::scenes::dev
{
namespace
{

constexpr const char* kPanel = "Overlay/Fill and buttons";

std::string In(const char* path)
{
    return fmt::format("{}/{}", kPanel, path);
}

// The screen is the canvas's 1280 × 720 reference size, so canvas units are pixels: the slider's track runs from
// x 454 to 814 at y 414, the toggle's box is centred on (470, 468).
constexpr core::Vec2 kSliderStartPx{454.0f, 414.0f};
constexpr float kSliderLengthPx = 360.0f;
constexpr core::Vec2 kTogglePx{470.0f, 468.0f};
// Frames until a new screen takes pointer presses.
constexpr int kSettleFrames = static_cast<int>(ui::EventSystem::kNewScreenSettle / DevSceneRun::kFrame) + 1;

TEST(DevSceneRun, RunsOnTheAppsEngineModules)
{
    DevSceneRun run(kUiScene);
    const std::span<const modules::Module> app = modules::ModuleOrder();
    EXPECT_EQ(modules::InstalledModules(run.GetEngine()), std::vector<modules::Module>(app.begin(), app.end()));
}

TEST(UiScene, SliderDrivesTheFills)
{
    DevSceneRun run(kUiScene);
    auto* slider = run.Get<ui::Slider>(In("Fill Slider"));
    ASSERT_NE(slider, nullptr);
    run.Frames(kSettleFrames);
    run.Click(kSliderStartPx + core::Vec2(0.2f * kSliderLengthPx, 0.0f));
    EXPECT_NEAR(slider->GetValue(), 0.2f, 0.01f);
    for (const char* fill : {"Horizontal Fill Track/Horizontal Fill", "Vertical Fill Track/Vertical Fill",
                             "Radial Fill Track/Radial Fill"})
    {
        SCOPED_TRACE(fill);
        auto* image = run.Get<ui::Image>(In(fill));
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->GetFillAmount(), slider->GetValue());
    }
    EXPECT_EQ(run.Get<ui::Text>(In("Fill Label"))->GetText(), "Fill 20%");
}

TEST(UiScene, OnlyTheInteractableButtonCounts)
{
    DevSceneRun run(kUiScene);
    run.Frames(1);
    auto* press = run.Get<ui::Button>(In("Press Me"));
    auto* disabled = run.Get<ui::Button>(In("Not Interactable"));
    auto* counter = run.Get<ClickCounter>(kPanel);
    ASSERT_TRUE(press != nullptr && disabled != nullptr && counter != nullptr);
    EXPECT_TRUE(ui::ClickButton(run.GetEngine(), *press));
    EXPECT_FALSE(ui::ClickButton(run.GetEngine(), *disabled));
    run.Frames(1);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(run.Get<ui::Text>(In("Press Count"))->GetPlainText(), "Pressed 1 time");
}

TEST(UiScene, ToggleHidesTheRadialFill)
{
    DevSceneRun run(kUiScene);
    run.Frames(kSettleFrames);
    auto* toggle = run.Get<ui::Toggle>(In("Show Radial"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn());
    core::GameObject& radial = run.Object(In("Radial Fill Track"));
    EXPECT_TRUE(radial.IsActiveInHierarchy());
    run.Click(kTogglePx);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(radial.IsActiveInHierarchy());
    run.Click(kTogglePx);
    EXPECT_TRUE(radial.IsActiveInHierarchy());
}

TEST(UiScene, ScrollingMovesTheScrollbar)
{
    DevSceneRun run(kUiScene);
    run.Frames(1);
    auto* view = run.Get<ui::ScrollView>("Overlay/Scroll view/List");
    auto* bar = run.Get<ui::Scrollbar>("Overlay/Scroll view/Scrollbar");
    ASSERT_TRUE(view != nullptr && bar != nullptr);
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    // 440 units of a 24 × 44 unit list are in view.
    EXPECT_NEAR(bar->GetSize(), 440.0f / (24.0f * 44.0f), 1e-3f);

    view->Scroll(-4.0f);
    run.Frames(1);
    const float position = view->GetNormalizedPosition().y;
    EXPECT_LT(position, 1.0f);
    EXPECT_GT(position, 0.0f);
    EXPECT_NEAR(bar->GetValue(), position, 1e-4f);
}

} // namespace
} // namespace sf::scenes::dev
