// The opening of a level on a rig of its own: the camera object with the countdown, the follow camera and the
// dialog controller; the mission dialog with its statement; the intro's views. Frames of 1/64 s, so game-time sums
// are exact.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "level/game_dialogs_kr41.h"
#include "level/level_classes.h"
#include "level/start_game.h"
#include "level/startmission_kr41.h"
#include "level/time_controller.h"
#include "player/smooth_follow.h"
#include "state/global_scripts.h"

#include <gtest/gtest.h>

#include <string>

namespace sf::level
{
namespace
{

constexpr float kFrame = 1.0f / 64.0f;

// Owns the engine and wires the opening's scripts to one another by hand, as a scene would. The
// raw pointers are borrowed from the loaded scene, and the builder captures this, so the rig must
// not be moved. Things the opening is expected to switch on start switched off.
struct OpeningRig
{
    explicit OpeningRig(int level = 0)
    {
        // The level index is static and is set before the scene loads, so whatever reads it at
        // start-up or later sees this rig's level and not the one left by an earlier test.
        state::GlobalScripts::CurrLevelIndex = level;
        RegisterLevelClasses();
        engine.RegisterScene("Rig",
                             [this](core::SceneBuild& build)
                             {
                                 core::Scene& scene = build.GetScene();
                                 core::GameObject& camera = scene.CreateObject("Main Camera");
                                 camera.SetTag("MainCamera");
                                 timer = camera.AddComponent<TimeController>();
                                 // Off at first, so an enabled timer later proves that the opening
                                 // turned it on.
                                 timer->SetEnabled(false);
                                 follow = camera.AddComponent<player::SmoothFollow>();
                                 follow->playercam = &scene.CreateObject("PlayerCam");
                                 dialogs = camera.AddComponent<GameDialogs_KR41>();
                                 dialogs->GameControls = &scene.CreateObject("GameControls");
                                 dialogs->GameControls->SetActive(false);

                                 core::GameObject& opening = scene.CreateObject("MissionStart");
                                 start = opening.AddComponent<startmission_KR41>();
                                 start->maincam = &scene.CreateObject("StartView");
                                 start->missionDialoge = &scene.CreateObject("MissionDialog");
                                 start->missionDialoge->SetActive(false);
                                 start->statementtxt = scene.CreateObject("Statement").AddComponent<ui::Text>();
                                 // A marker text: levels without a statement of their own must
                                 // leave it standing, as rows 15, 17 and 19 expect.
                                 start->statementtxt->SetText("as the scene has it");

                                 core::GameObject& intro = scene.CreateObject("Intro");
                                 shots = intro.AddComponent<Start_game>();
                                 // Pointers to members let one loop fill the five view fields,
                                 // each with its own object. They share a name, so the checks tell
                                 // them apart by address.
                                 for (auto view : {&Start_game::cam, &Start_game::cam1, &Start_game::cam2,
                                                   &Start_game::cam3, &Start_game::maincam})
                                 {
                                     shots->*view = &scene.CreateObject("View");
                                 }
                                 // The intro and the mission script share one dialog object, so
                                 // the intro's closing step can be seen through start as well.
                                 shots->dialogmission = start->missionDialoge;
                                 shots->animationstopbt = &scene.CreateObject("Skip");
                             });
        EXPECT_TRUE(engine.LoadSceneNow("Rig"));
        // Gives the scripts their first frame before a test calls them directly.
        Frames(1);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    // Part frames are dropped: 2.4 s is 153.6 frames and runs 153, and 0.2 s runs 12. Checks
    // around a deadline therefore need a margin of more than one frame on either side.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f)); }

    // Compares the target by identity and the distance and height by value. It says nothing of
    // whether the camera is running, which the tests check separately.
    void ExpectAim(const core::GameObject* target, float distance, float height) const
    {
        EXPECT_EQ(follow->target.Get(), target);
        EXPECT_FLOAT_EQ(follow->distance, distance);
        EXPECT_FLOAT_EQ(follow->height, height);
    }

    core::Engine engine;
    TimeController* timer = nullptr;
    player::SmoothFollow* follow = nullptr;
    GameDialogs_KR41* dialogs = nullptr;
    startmission_KR41* start = nullptr;
    Start_game* shots = nullptr;
};

TEST(MissionStartTest, StatementByLevelIndex)
{
    struct Row
    {
        int level;
        const char* statement;
    };
    // Rows are grouped by statement, not by level, because the mapping does not follow the order
    // of the levels: 2, 7 and 12 share one text while 3 and 4 share another.
    for (const Row& row :
         {Row{0, "Plant the bomb on tank"}, Row{1, "Park Two Cars on Truck"},
          Row{2, "Follow Arrow, Drive Truck to Destination"}, Row{7, "Follow Arrow, Drive Truck to Destination"},
          Row{12, "Follow Arrow, Drive Truck to Destination"}, Row{3, "Park Two Cars on Parking Destination"},
          Row{4, "Park Two Cars on Parking Destination"}, Row{5, "Park Two Jeep on Truck"},
          Row{6, "Park Two Jeep on Truck"}, Row{8, "Park Two Jeep on Parking Destination"},
          Row{9, "Park Two Jeep on Parking Destination"}, Row{10, "Park Two Limo on Truck"},
          Row{11, "Park Two Limo on Truck"}, Row{13, "Park Two Limo on Parking Destination"},
          Row{14, "Park Two Limo on Parking Destination"}, Row{15, "as the scene has it"},
          Row{17, "as the scene has it"}, Row{19, "as the scene has it"}})
    {
        SCOPED_TRACE(row.level);
        // Each row needs a new rig, since the level is fixed at construction and the dialog must
        // be hidden again.
        OpeningRig rig(row.level);
        rig.start->missionstart();
        EXPECT_EQ(rig.start->statementtxt->GetText(), row.statement);
        // The delay of 2.5 s is 160 frames. This stops after 153, and the next 12 bring the count
        // to 165, so the dialog must appear between the two checks.
        rig.Seconds(2.4f);
        EXPECT_FALSE(rig.start->missionDialoge->IsActiveSelf());
        rig.Seconds(0.2f);
        EXPECT_TRUE(rig.start->missionDialoge->IsActiveSelf()) << "the dialog shows 2.5 s after the statement";
    }
}

TEST(MissionStartTest, CountdownRunsFromTheSceneStartAndMissionClearsAgainOnTheNextFrame)
{
    // Set before the rig exists, so the flag is already true when the scene starts and its later
    // clearing can only come from the run itself.
    state::StartMissionStatics::again = true;
    OpeningRig rig;
    EXPECT_TRUE(rig.timer->IsEnabled());
    rig.start->mission();
    // Still true when mission() returns: the clearing is put off to the next frame, not done in
    // the call.
    EXPECT_TRUE(state::StartMissionStatics::again);
    rig.Frames(1);
    EXPECT_FALSE(state::StartMissionStatics::again) << "the back key can pause from now on";
}

TEST(MissionStartTest, StartAimsTheCameraAtTheStartViewAndShowsTheControls)
{
    OpeningRig rig;
    // The dialog and the camera are put in the opposite of their final states, so the checks below
    // cannot pass unless StartMission changes them.
    rig.start->missionDialoge->SetActive(true);
    rig.follow->SetEnabled(false);
    rig.start->StartMission();
    rig.start->StartMission(); // pressed twice before the dialog goes: the same end
    EXPECT_TRUE(state::StartMissionStatics::isMissionStarted);
    EXPECT_FALSE(rig.start->missionDialoge->IsActiveSelf());
    EXPECT_TRUE(rig.follow->IsEnabled());
    rig.ExpectAim(rig.start->maincam.Get(), 35.0f, 14.0f);
    EXPECT_TRUE(rig.dialogs->GameControls->IsActiveSelf());
}

TEST(StartGameTest, FirstChainLastsTwentyThreeSecondsThenEndsTheIntro)
{
    OpeningRig rig;
    rig.shots->displayfirstcam();
    rig.ExpectAim(rig.shots->cam.Get(), 10.0f, 5.0f);
    // The first shot lasts 13 s, or 832 frames. The checks fall at 825 and 837 frames, one on each
    // side of the cut to cam1.
    rig.Seconds(12.9f);
    rig.ExpectAim(rig.shots->cam.Get(), 10.0f, 5.0f);
    rig.Seconds(0.2f);
    rig.ExpectAim(rig.shots->cam1.Get(), 10.0f, 5.0f);
    // The second shot adds 10 s, which makes 1472 frames in all. The intro must still be active at
    // 1464 and gone at 1476.
    rig.Seconds(9.8f);
    EXPECT_TRUE(rig.shots->GetGameObject().IsActiveSelf());
    rig.Seconds(0.2f);
    EXPECT_FALSE(rig.shots->GetGameObject().IsActiveSelf()) << "the intro ends itself after 23 s";
    rig.ExpectAim(rig.shots->maincam.Get(), 27.5f, 10.0f);
    // The closing aim is written although the follow camera is switched off, so the values are in
    // place but the component does not run.
    EXPECT_FALSE(rig.follow->IsEnabled());
    EXPECT_TRUE(rig.dialogs->GameControls->IsActiveSelf());
}

TEST(StartGameTest, SkipDuringTheFirstShotEndsTheIntroAtOnce)
{
    OpeningRig rig;
    rig.shots->displayfirstcam();
    rig.Seconds(5.0f);
    // Called 5 s in, while the step that cuts to cam1 at 13 s is still pending.
    rig.shots->stopstartanim();
    rig.ExpectAim(rig.shots->maincam.Get(), 27.5f, 10.0f);
    EXPECT_FALSE(rig.follow->IsEnabled());
    EXPECT_TRUE(rig.timer->IsEnabled());
    EXPECT_FALSE(rig.shots->GetGameObject().IsActiveSelf());
    // Brings the total to 25 s, past both the cut at 13 s and the normal end at 23 s, so a step
    // that survived the skip would have changed the aim.
    rig.Seconds(20.0f);
    // The second shot never starts.
    rig.ExpectAim(rig.shots->maincam.Get(), 27.5f, 10.0f);
}

TEST(StartGameTest, SecondChainEndsOnTheMissionDialogAfterFourSeconds)
{
    OpeningRig rig;
    // Enters at the third view and skips the long first chain. Each of the two shots lasts 2 s,
    // 128 frames, so the checks at 134 and 262 frames fall just after the cut and just after the
    // end.
    rig.shots->displaythirdcam();
    rig.ExpectAim(rig.shots->cam2.Get(), 9.51f, 2.87f);
    rig.Seconds(2.1f);
    rig.ExpectAim(rig.shots->cam3.Get(), 9.51f, 2.87f);
    EXPECT_FALSE(rig.start->missionDialoge->IsActiveSelf());
    rig.Seconds(2.0f);
    // This chain hands over to the mission dialog, where the first one ends by switching its own
    // object off.
    EXPECT_TRUE(rig.start->missionDialoge->IsActiveSelf());
    EXPECT_FALSE(rig.shots->animationstopbt->IsActiveSelf());
    EXPECT_FALSE(rig.follow->IsEnabled());
}

TEST(StartGameTest, PauseStretchesAShot)
{
    OpeningRig rig;
    rig.shots->displaythirdcam();
    // The scale is set after the chain has started, so it is a shot already running that must
    // wait.
    rig.engine.SetTimeScale(0.0f);
    // These 320 frames would carry the chain past its cut and its end if shots were timed by
    // frames or real time. With game time stopped, the first view stays.
    rig.Seconds(5.0f);
    rig.ExpectAim(rig.shots->cam2.Get(), 9.51f, 2.87f);
}

} // namespace
} // namespace sf::level
