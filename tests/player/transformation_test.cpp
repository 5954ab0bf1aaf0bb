// The transformation controller on a small rig of its own: five forms, the camera object with the follow, orbit
// and chase cameras and the dialog controller, the joystick, overlays and effects. No physics world, so the forms
// stay exactly where the steps put them. Frames of 1/64 s, so game-time sums are exact.

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "level/game_dialogs_kr41.h"
#include "platform/minimap.h"
#include "platform/orbit_camera.h"
#include "platform/vehicle_controller.h"
#include "platform/virtual_joystick.h"
#include "player/player_classes.h"
#include "player/robo_transform_controler_kr41.h"
#include "player/smooth_follow.h"
#include "player/thrust_controllers.h"
#include "state/global_scripts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace sf::player
{
namespace
{

// Checks the transformation controller's requests, timing, arrivals and refusals against a scene
// that Rig builds from bare objects. A test constructs a Rig, asks the controller for a form, runs
// frames while the change plays, and then reads the forms, cameras, joystick, overlays and minimap
// through the Rig's pointers. The level index, the hit count, fly mode and the thrust flags are
// static and outlive a Rig. They therefore have to be set at the right moment around its
// construction, or put back at the end of a test.
constexpr float kFrame = 1.0f / 64.0f;
// The order is also the order of the controller's players list: entry 0, the robot, carries the
// camera anchors, and entry 1, the car, is what Form falls back to and what the minimap test
// expects as "players entry 1".
constexpr std::array<const char*, 5> kForms = {"robot", "car", "bike", "helicopter", "plane"};
const core::Vec3 kStart(10.0f, 0.5f, -4.0f);

// Names which of the three camera components is enabled, as Following reports it.
enum class Cam
{
    Follow,
    Orbit,
    Chase,
};

// Owns the engine and keeps plain pointers to objects the engine owns, so those pointers are good
// only while this Rig lives. The registered scene builder captures `this`, so a Rig must stay
// where it was constructed.
struct Rig
{
    explicit Rig(int effectCount = 2, int level = 5)
    {
        // Set before the scene is loaded, so the controller starts with this level's target. The
        // value stays behind in the static until the next Rig overwrites it.
        state::GlobalScripts::CurrLevelIndex = level;
        RegisterPlayerClasses();
        engine.RegisterScene("Rig",
                             [this, effectCount](core::SceneBuild& build) { Build(build.GetScene(), effectCount); });
        EXPECT_TRUE(engine.LoadSceneNow("Rig"));
        Frames(1);
    }

    // Runs inside LoadSceneNow and fills the Rig's pointers. The players come before the anchors,
    // which need the robot's transform.
    void Build(core::Scene& scene, int effectCount)
    {
        core::GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        follow = camera.AddComponent<SmoothFollow>();
        orbit = camera.AddComponent<platform::OrbitCamera>();
        chase = camera.AddComponent<platform::BikeChaseCamera>();
        dialogs = camera.AddComponent<level::GameDialogs_KR41>();
        dialogs->GameControls = &scene.CreateObject("GameControls");
        dialogs->success = &scene.CreateObject("Success");
        // Starts hidden, so finding it active later shows that the success dialog was really
        // opened.
        dialogs->success->SetActive(false);
        minimap = scene.CreateObject("Minimap").AddComponent<platform::Minimap>();

        core::GameObject& controls = scene.CreateObject("Controls");
        controls.SetTag("controls");
        controller = controls.AddComponent<RoboTransformControler_KR41>();
        for (const char* name : kForms)
        {
            core::GameObject& form = scene.CreateObject(name);
            form.GetTransform().SetPosition(kStart);
            form.AddComponent<physics::BoxCollider>();
            form.AddComponent<physics::Rigidbody>();
            // The two road forms alone get a vehicle controller, which is why the arrival test
            // asks for the component before checking its driver input.
            if (std::string(name) == "car" || std::string(name) == "bike")
            {
                form.AddComponent<platform::VehicleController>();
            }
            form.SetActive(false);
            controller->players.push_back(&form);
        }
        for (const char* anchor : {"RobotAnchor", "ChangeAnchor"})
        {
            // Passes the robot form's transform, so the players list must already be filled.
            // "RobotAnchor" becomes entry 0, the target the follow camera is expected to hold
            // after a change to the robot.
            controller->playercams.push_back(&scene.CreateObject(anchor, &controller->players[0]->GetTransform()));
        }
        // The name decides the list: the two starting with "Fly" go to flyuibtns, the others to
        // playercanvas, where the car's overlay is entry 0 and the bike's entry 1. The overlay
        // column of the arrival table uses those indices.
        for (const char* overlay : {"CarOverlay", "BikeOverlay", "Fly0", "Fly1"})
        {
            core::GameObject& object = scene.CreateObject(overlay);
            object.SetActive(false);
            (std::string(overlay).starts_with("Fly") ? controller->flyuibtns : controller->playercanvas)
                .push_back(&object);
        }
        // A count of 0 leaves the list empty, a case the paused-change test runs on purpose.
        for (int i = 0; i < effectCount; ++i)
        {
            core::GameObject& effect = scene.CreateObject("Effect");
            effect.SetActive(false);
            controller->transformeffects.push_back(&effect);
        }
        core::GameObject& stick = scene.CreateObject("Joystick");
        joystick = stick.AddComponent<platform::VirtualJoystick>();
        stick.SetActive(false);
        controller->p_joystick = &stick;
        controller->Animrobot = &scene.CreateObject("Animrobot");
        controller->robotTransform = &scene.CreateObject("Rig");
        controller->UnlockHeliplane_text = &scene.CreateObject("Notice");
        // These start hidden so that a test can see the controller bring them up, as with the
        // unlock notice.
        for (auto* hidden :
             {controller->Animrobot.Get(), controller->robotTransform.Get(), controller->UnlockHeliplane_text.Get()})
        {
            hidden->SetActive(false);
        }
        hits = &scene.CreateObject("Hits").AddComponent<ui::Text>()->GetGameObject();
        controller->TotalCarstext = hits->GetComponent<ui::Text>();
        controller->audio = camera.AddComponent<audio::AudioSource>();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    // The cast drops a part of a frame: 2 s plus one frame gives 129 frames, and 6 s less four
    // frames gives 380.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f)); }

    // Finds a form by its object name. A name that is not in the list yields entry 1, the car, so
    // there is a reference to return; a misspelt name therefore shows up as a wrong form and not
    // as a crash.
    core::GameObject& Form(std::string_view name) const
    {
        for (const auto& form : controller->players)
        {
            if (form->GetName() == name)
            {
                return *form;
            }
        }
        return *controller->players[1];
    }

    // Asks for a form and runs frames until the change has shown it; returns the seconds that took.
    float Change(const std::string& form)
    {
        controller->start_transformationto_Obj(form);
        int frames = 0;
        // The limit of 640 frames, ten seconds, ends the loop if a change never finishes. A
        // refused request leaves IsTransforming false and so returns 0.
        while (controller->IsTransforming() && frames < 64 * 10)
        {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) * kFrame;
    }

    // Counts the forms' own active flags; tests expect 1 after a change, which shows that the old
    // form was put away.
    int ActiveForms() const
    {
        int active = 0;
        for (const auto& form : controller->players)
        {
            active += form->IsActiveSelf() ? 1 : 0;
        }
        return active;
    }

    // Adds the three enabled flags as integers and expects a sum of 1. The check does not stop the
    // test, so after a failure the result is the first enabled camera in the order follow, orbit,
    // chase, or Chase when none is on.
    Cam Following() const
    {
        EXPECT_EQ(int(follow->IsEnabled()) + int(orbit->IsEnabled()) + int(chase->IsEnabled()), 1)
            << "exactly one camera follows the form";
        return follow->IsEnabled() ? Cam::Follow : (orbit->IsEnabled() ? Cam::Orbit : Cam::Chase);
    }

    core::Engine engine;
    RoboTransformControler_KR41* controller = nullptr;
    SmoothFollow* follow = nullptr;
    platform::OrbitCamera* orbit = nullptr;
    platform::BikeChaseCamera* chase = nullptr;
    level::GameDialogs_KR41* dialogs = nullptr;
    platform::Minimap* minimap = nullptr;
    platform::VirtualJoystick* joystick = nullptr;
    core::GameObject* hits = nullptr;
};

TEST(TransformationController, LevelStartsInTheRoadVehicleWithItsTargetAndTexts)
{
    struct Row
    {
        int level;
        int target;
    };
    // The target depends on the place within a block of five: levels 0 to 4 want 2, 3, 5, 6 and 8
    // cars, level 5 starts again at 2, and 19, place 4 of its block, wants 8.
    for (const Row row : {Row{0, 2}, Row{1, 3}, Row{2, 5}, Row{3, 6}, Row{4, 8}, Row{5, 2}, Row{19, 8}})
    {
        SCOPED_TRACE(row.level);
        // A leftover count from an earlier level; the check for 0 below shows that starting a
        // level clears it.
        RoboTransformControler_KR41::carshitcount = 7;
        Rig rig(2, row.level);
        EXPECT_EQ(rig.controller->getcurrent_objplayer(), &rig.Form("car"));
        EXPECT_EQ(rig.ActiveForms(), 1);
        EXPECT_TRUE(rig.Form("car").GetComponent<platform::VehicleController>()->HasDriverInput());
        EXPECT_TRUE(rig.controller->playercanvas[0]->IsActiveSelf());
        EXPECT_EQ(rig.follow->target.Get(), &rig.Form("car"));
        EXPECT_FLOAT_EQ(rig.follow->distance, 10.0f);
        EXPECT_FLOAT_EQ(rig.follow->height, 4.0f);
        EXPECT_EQ(rig.Following(), Cam::Follow);
        EXPECT_EQ(rig.minimap->target.Get(), &rig.Form("car"));
        EXPECT_EQ(rig.controller->TotalCarHit(), row.target);
        EXPECT_EQ(RoboTransformControler_KR41::carshitcount, 0);
        EXPECT_EQ(rig.controller->TotalCarstext->GetText(), "0/" + std::to_string(row.target));
    }
}

// Every ordered pair of forms: where the new form appears, its orientation, the camera, the joystick, overlays.
TEST(TransformationController, EachChangeArrivesAsStaged)
{
    struct Arrival
    {
        const char* form;
        float lift;           // above the spot where the old form stood
        const char* cameraOn; // the follow camera's target ("" when it does not follow)
        float distance;
        float height;
        Cam cam;
        int overlay; // playercanvas entry shown, -1 none
        bool joystick;
    };
    // One row per form being reached. An empty camera name means the follow camera's settings are
    // not checked for that arrival, as for the bike with its chase camera.
    constexpr std::array<Arrival, 5> kArrivals = {{
        {"robot", 0.0f, "RobotAnchor", 27.5f, 10.0f, Cam::Orbit, -1, true},
        {"car", 0.0f, "car", 10.0f, 4.0f, Cam::Follow, 0, false},
        {"bike", 0.0f, "", 0.0f, 0.0f, Cam::Chase, 1, false},
        {"helicopter", 24.0f, "helicopter", 27.5f, 10.0f, Cam::Follow, -1, true},
        {"plane", 34.0f, "plane", 15.0f, 5.0f, Cam::Follow, -1, true},
    }};
    for (const char* from : kForms)
    {
        for (const Arrival& to : kArrivals)
        {
            // Asking for the current form is a refusal, tested separately, which leaves 5 x 4 = 20
            // changes.
            if (std::string(from) == to.form)
            {
                continue;
            }
            SCOPED_TRACE(std::string(from) + " -> " + to.form);
            Rig rig;
            // A rig starts in the car, so the other four starting forms take a change of their own
            // first.
            if (std::string(from) != "car")
            {
                rig.Change(from);
            }
            core::GameObject& old = rig.Form(from);
            // A place and heading unlike kStart, so the arrival can match them only by taking over
            // the old form's pose. It is set after the first change has ended, which would
            // otherwise place the form itself.
            old.GetTransform().SetPositionAndRotation(core::Vec3(3.0f, 1.0f, 7.0f), core::Euler(0.0f, 40.0f, 0.0f));
            const float took = rig.Change(to.form);

            const bool fromRobot = std::string(from) == "robot";
            // Leaving the robot takes one second less than leaving another form; two frames, 1/32
            // s, are allowed either way.
            EXPECT_NEAR(took, fromRobot ? 2.5f : 3.5f, 2.0f * kFrame);
            core::GameObject& form = rig.Form(to.form);
            EXPECT_EQ(rig.controller->getcurrent_objplayer(), &form);
            EXPECT_EQ(rig.ActiveForms(), 1);
            EXPECT_TRUE(form.IsActiveSelf());
            // The robot path lifts the road vehicle by 1; otherwise the stated lifts.
            const float lift = fromRobot && std::string(to.form) == "car" ? 1.0f : to.lift;
            const core::Vec3 at = form.GetTransform().GetPosition();
            EXPECT_NEAR(at.x, 3.0f, 1e-4f);
            // The old form stood at y = 1, so a helicopter arrives at 25 and a plane at 35. The
            // car arrives at 2 from the robot but at 1 from the other forms.
            EXPECT_NEAR(at.y, 1.0f + lift, 1e-4f);
            EXPECT_NEAR(at.z, 7.0f, 1e-4f);
            EXPECT_NEAR(form.GetTransform().GetEulerAngles().y, 40.0f, 1e-3f);
            EXPECT_EQ(rig.Following(), to.cam);
            if (*to.cameraOn != '\0')
            {
                // An ASSERT, because the next line follows the pointer.
                ASSERT_TRUE(rig.follow->target);
                EXPECT_EQ(rig.follow->target->GetName(), to.cameraOn);
                EXPECT_FLOAT_EQ(rig.follow->distance, to.distance);
                EXPECT_FLOAT_EQ(rig.follow->height, to.height);
            }
            // An overlay of -1 equals neither index, so both entries must be hidden.
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_EQ(rig.controller->playercanvas[static_cast<size_t>(i)]->IsActiveSelf(), i == to.overlay)
                    << "overlay " << i;
            }
            EXPECT_EQ(rig.controller->p_joystick->IsActiveSelf(), to.joystick);
            if (auto* body = form.GetComponent<physics::Rigidbody>())
            {
                EXPECT_FALSE(body->IsKinematic());
            }
            if (auto* vehicle = form.GetComponent<platform::VehicleController>())
            {
                EXPECT_TRUE(vehicle->HasDriverInput());
            }
            EXPECT_TRUE(rig.dialogs->GameControls->IsActiveSelf()) << "the HUD is back";
        }
    }
}

TEST(TransformationController, JoystickSpeedIsSetOnlyOnTheWayFromAVehicle)
{
    Rig rig;
    // A value that differs from the 30 and 50 set below, so it survives only if the changes
    // through the robot leave the speed alone.
    rig.joystick->verticalSpeed = 7.0f;
    rig.Change("robot");
    rig.Change("helicopter");
    EXPECT_FLOAT_EQ(rig.joystick->verticalSpeed, 7.0f) << "from the robot the speed is left as it was";
    EXPECT_EQ(rig.joystick->verticalDrive, platform::JoystickDrive::LocalForward);
    rig.Change("plane");
    EXPECT_FLOAT_EQ(rig.joystick->verticalSpeed, 50.0f);
    rig.Change("helicopter");
    EXPECT_FLOAT_EQ(rig.joystick->verticalSpeed, 30.0f);
}

TEST(TransformationController, RefusedRequestsChangeNothing)
{
    // Level 0 refuses both aircraft; the second rig below runs at the default level 5, where they
    // are open.
    Rig first(2, 0);
    for (const char* refused : {"helicopter", "plane"})
    {
        first.controller->start_transformationto_Obj(refused);
        EXPECT_TRUE(first.controller->UnlockHeliplane_text->IsActiveSelf());
        EXPECT_FALSE(first.controller->IsTransforming());
        // One frame over two seconds, to be past the moment the notice is taken down. The second
        // refusal then starts with it hidden and has to show it again.
        first.Seconds(2.0f + kFrame);
        EXPECT_FALSE(first.controller->UnlockHeliplane_text->IsActiveSelf()) << "the notice goes after 2 s";
        EXPECT_EQ(first.controller->getcurrent_objplayer(), &first.Form("car"));
    }

    // Made after the last use of `first`, since constructing a rig rewrites the shared level
    // index.
    Rig rig;
    // The form already in use, a name no form has, and an empty name: none may start a change,
    // hide the HUD or play the sound.
    for (const char* refused : {"car", "boat", ""})
    {
        SCOPED_TRACE(refused);
        rig.controller->start_transformationto_Obj(refused);
        EXPECT_FALSE(rig.controller->IsTransforming());
        EXPECT_TRUE(rig.dialogs->GameControls->IsActiveSelf());
        EXPECT_FALSE(rig.controller->audio->IsPlaying());
    }
    // A second request while a change plays is ignored: the first one arrives alone.
    rig.controller->start_transformationto_Obj("bike");
    rig.controller->start_transformationto_Obj("robot");
    // Longer than the 3.5 s a change from the car takes, so a robot started alongside would show
    // in the current form or in the count.
    rig.Seconds(4.0f);
    EXPECT_EQ(rig.controller->getcurrent_objplayer(), &rig.Form("bike"));
    EXPECT_EQ(rig.ActiveForms(), 1);
}

TEST(TransformationController, ChangesWaitInGameTimeAndHoldWhilePaused)
{
    // Without effects the loops over them do nothing, and the rest shows that the change still
    // finishes.
    for (const int effects : {0, 3})
    {
        SCOPED_TRACE(effects);
        Rig rig(effects);
        rig.controller->start_transformationto_Obj("robot");
        // By now the effects are up, 2 above the old form at y = 2.5, while the change itself is
        // not due until 3.5 s.
        rig.Seconds(2.0f + kFrame);
        for (const auto& effect : rig.controller->transformeffects)
        {
            EXPECT_TRUE(effect->IsActiveSelf());
            EXPECT_NEAR(effect->GetTransform().GetPosition().y, kStart.y + 2.0f, 1e-4f);
        }
        rig.engine.SetTimeScale(0.0f);
        // These frames last ten seconds but add no game time at scale 0, far longer than the 1.5 s
        // the change still needs.
        rig.Seconds(10.0f);
        EXPECT_TRUE(rig.controller->IsTransforming()) << "a paused game holds the change";
        rig.engine.SetTimeScale(1.0f);
        // Game time reaches 2 s + 1/64 s + 1.5 s, one frame past the 3.5 s of a change from the
        // car.
        rig.Seconds(1.5f);
        EXPECT_FALSE(rig.controller->IsTransforming());
        EXPECT_EQ(rig.controller->getcurrent_objplayer(), &rig.Form("robot"));
        for (const auto& effect : rig.controller->transformeffects)
        {
            EXPECT_FALSE(effect->IsActiveSelf());
        }
    }
}

TEST(TransformationController, TargetMetCallsSuccessSixSecondsAfterTheShot)
{
    Rig rig(2, 5);
    // Assigned after the rig is built, because starting the level resets the count to 0.
    RoboTransformControler_KR41::carshitcount = 1;
    rig.controller->onfire();
    // Past the delay with one of two cars hit: the text is brought up to date but no dialog opens.
    rig.Seconds(6.0f + kFrame);
    EXPECT_EQ(rig.controller->TotalCarstext->GetText(), "1/2");
    EXPECT_FALSE(rig.dialogs->diaCalled);

    RoboTransformControler_KR41::carshitcount = 2;
    rig.controller->onfirewithweaponsystem();
    // 380 frames, four short of six seconds. The five that follow bring it to 385, one past the
    // delay, so the call is pinned to a few frames.
    rig.Seconds(6.0f - 4.0f * kFrame);
    EXPECT_FALSE(rig.dialogs->diaCalled) << "not before six seconds";
    rig.Frames(5);
    EXPECT_TRUE(rig.dialogs->diaCalled);
    EXPECT_TRUE(rig.dialogs->success->IsActiveSelf());
    EXPECT_EQ(rig.controller->TotalCarstext->GetText(), "2/2");
}

TEST(TransformationController, TheMinimapTracksTheFormTheRequestNames)
{
    Rig rig;
    rig.controller->start_transformationto_Obj("robot");
    EXPECT_EQ(rig.minimap->target.Get(), &rig.Form("robot")) << "a request from a vehicle tracks the robot";
    rig.Seconds(4.0f);
    EXPECT_EQ(rig.minimap->target.Get(), &rig.Form("robot"));
    rig.controller->start_transformationto_Obj("bike");
    EXPECT_EQ(rig.minimap->target.Get(), &rig.Form("car")) << "a request from the robot tracks players entry 1";
    // A change from the robot takes 2.5 s, so the bike has arrived by now.
    rig.Seconds(3.0f);
    EXPECT_EQ(rig.minimap->target.Get(), &rig.Form("bike")) << "and the arrival tracks the form shown";

    // The marker is known by this name and sits under the form, and HideMarker is given the form,
    // not the marker.
    core::GameObject& marker = rig.engine.CreateObject(platform::kMinimapMarkerName);
    marker.GetTransform().SetParent(&rig.Form("plane").GetTransform());
    platform::Minimap::HideMarker(rig.Form("plane"));
    EXPECT_FALSE(marker.IsActiveSelf());
}

TEST(TransformationController, ThrustSwitchesClearTheirFlagsOnly)
{
    Rig rig;
    // Captures nothing, as the ten flags are static members. Raising them together lets the checks
    // below tell a cleared flag from one that was never set.
    auto raiseAll = []
    {
        for (bool* flag : {&Roboflycontroler::car_trans_check, &Roboflycontroler::car_trans_up_check,
                           &Carflycontroler::car_trans_check, &Carflycontroler::car_trans_up_check,
                           &BikeflyContrloler::bike_trans_check, &BikeflyContrloler::bike_trans_up_check,
                           &Helicoptercontroler::heli_trans_check, &Helicoptercontroler::heli_trans_up_check,
                           &PlaneControler::plane_trans_check, &PlaneControler::plane_trans_up_check})
        {
            *flag = true;
        }
    };
    raiseAll();
    rig.dialogs->ClearUI();
    // The rig has just started, so the car is the current form and its "up" flag is the one
    // expected to drop.
    rig.controller->off_playeruptranslate();
    EXPECT_FALSE(Carflycontroler::car_trans_up_check) << "the car is current";
    EXPECT_TRUE(Carflycontroler::car_trans_check);
    EXPECT_TRUE(Roboflycontroler::car_trans_up_check) << "the robot's flags are its own";
    EXPECT_TRUE(rig.controller->p_joystick->IsActiveSelf());
    EXPECT_EQ(rig.joystick->verticalDrive, platform::JoystickDrive::WorldVertical);
    EXPECT_TRUE(rig.dialogs->GameControls->IsActiveSelf()) << "the HUD is shown";

    // The counterpart for the other flag of the pair: the car's goes down and the robot's stays
    // up.
    rig.controller->off_playertranslate();
    EXPECT_FALSE(Carflycontroler::car_trans_check);
    EXPECT_TRUE(Roboflycontroler::car_trans_check);

    rig.controller->off_alltranslate();
    // The list copies the flags' values when the loop begins, so it has to come after
    // off_alltranslate. With all ten down, nothing is left raised for a later test.
    for (const bool flag : {Roboflycontroler::car_trans_check, Roboflycontroler::car_trans_up_check,
                            Carflycontroler::car_trans_check, Carflycontroler::car_trans_up_check,
                            BikeflyContrloler::bike_trans_check, BikeflyContrloler::bike_trans_up_check,
                            Helicoptercontroler::heli_trans_check, Helicoptercontroler::heli_trans_up_check,
                            PlaneControler::plane_trans_check, PlaneControler::plane_trans_up_check})
    {
        EXPECT_FALSE(flag);
    }
}

TEST(TransformationController, FlyModeTiltsTheCurrentFormWithTheStick)
{
    Rig rig;
    rig.controller->off_playeruptranslate(); // shows the joystick
    RoboTransformControler_KR41::flymode = true;
    // A yaw of 70 to begin with, so the check below can tell a tilt that keeps the heading from
    // one that overwrites the rotation.
    rig.Form("car").GetTransform().SetLocalEulerAngles(core::Vec3(0.0f, 70.0f, 0.0f));
    rig.engine.GetInput().SetVirtualAxis("Horizontal", 1.0f);
    rig.engine.GetInput().SetVirtualAxis("Vertical", 1.0f);
    rig.Frames(2);
    const core::Vec3 angles = rig.Form("car").GetTransform().GetLocalEulerAngles();
    // With the stick fully over, the pitch should be -30 and the roll -45. Angles may read back as
    // 330 and 315, which DeltaAngle treats as the same directions.
    EXPECT_NEAR(core::DeltaAngle(angles.x, -30.0f), 0.0f, 0.01f);
    EXPECT_NEAR(core::DeltaAngle(angles.z, -45.0f), 0.0f, 0.01f);
    EXPECT_NEAR(core::DeltaAngle(angles.y, 70.0f), 0.0f, 0.5f) << "the yaw stays";
    // The flag is static, so it is lowered here to keep later rigs out of fly mode.
    RoboTransformControler_KR41::flymode = false;
}

} // namespace
} // namespace sf::player
