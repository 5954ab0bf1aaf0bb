/*
 * Plays the gameplay scene frame by frame and checks how losing and regaining the focus affects
 * game time. On the intro panels time stops and comes back with the focus; during play the pause
 * panel opens and keeps the game stopped. The fixture loads the scene and lets it run for half a
 * second before each test body starts.
 */
#include "app/engine_modules.h"
#include "app/presentation/focus_pause.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "scenes/scene_list.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace sf::app
{
namespace
{

// A power of two is exact in binary, so half a second is exactly 32 frames.
constexpr float kFrame = 1.0f / 64.0f;

// The gameplay scene with every module, as the game runs it.
class FocusPauseTest : public testing::Test
{
  protected:
    FocusPauseTest()
    {
        AssembleEngine(engine, fileSystem, data.Path());
        scenes::RegisterScenes(engine);
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(engine.LoadSceneNow("The City 1"));
        Seconds(0.5f);
    }

    // Rounds down to whole frames: 0.1 s is 6.4 frames, so 6 are run.
    void Seconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    void Press(const char* operation)
    {
        ui::Button* button = ui::FindButtonByBinding(engine, operation, nullptr);
        ASSERT_NE(button, nullptr) << operation;
        ASSERT_TRUE(ui::ClickButton(engine, *button)) << operation;
    }
    bool Active(const char* path) { return engine.GetActiveScene().FindByPath(path)->IsActiveInHierarchy(); }

    // Members are destroyed in reverse order, so the engine goes first, while its file system and
    // data folder still exist.
    test::TempFolder data;
    core::PosixFileSystem fileSystem;
    core::Engine engine;
};

TEST_F(FocusPauseTest, IntroPanelsHoldTheWholeGameUntilTheFocusComesBack)
{
    // The direction panel is up and the countdown already runs; there is no pause button yet.
    ASSERT_TRUE(Active("Canvas/DirectionPanel"));
    FocusPause focus(engine);
    const float before = engine.GetTime().time;
    focus.OnFocusLost();
    Seconds(12.0f);
    EXPECT_EQ(engine.GetTime().time, before) << "no game time passes in another window";
    focus.OnFocusGained();
    EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
    Seconds(1.0f);
    EXPECT_GT(engine.GetTime().time, before);
}

TEST_F(FocusPauseTest, DuringPlayThePauseButtonOpensThePausePanelThatStaysAfterTheFocusReturns)
{
    // The two intro buttons have to be pressed in this order, with a few frames after each, before
    // play begins.
    Press("GameDialogs_KR41.PlayGame");
    Seconds(0.1f);
    Press("startmission_KR41.StartMission");
    Seconds(0.1f);
    FocusPause focus(engine);
    focus.OnFocusLost();
    Seconds(0.1f);
    EXPECT_TRUE(Active("Canvas/PausePanel"));
    focus.OnFocusGained();
    Seconds(1.0f);
    EXPECT_EQ(engine.GetTime().timeScale, 0.0f) << "the player resumes with the panel's button";
    EXPECT_TRUE(Active("Canvas/PausePanel"));
}

} // namespace
} // namespace sf::app
