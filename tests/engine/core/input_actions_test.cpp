// Input actions read from every kind of control, their edges, dead zones and easing, and the player's bindings
// kept in the settings file through the engine, as the options screen will use them.

#include "engine/core/assert.h"
#include "engine/core/data_paths.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/core/settings.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace sf::core
{
namespace
{

// Easing results below are multiples of this step: a rate of 3 per second moves an axis by 3/60 =
// 0.05 in one frame.
constexpr float kFrame = 1.0f / 60.0f;

// One frame of input: queue what `touch` does, then apply it.
void Frame(Input& input, const std::function<void(Input&)>& touch = {})
{
    // An empty std::function throws when called, so a frame without a touch skips it. Such a frame
    // still advances the input, which is how the tests let a key stay held or an edge pass.
    if (touch)
    {
        touch(input);
    }
    // Must come after the touch: the queries read the state that BeginFrame works out from what
    // was queued before it.
    input.BeginFrame(kFrame);
}

TEST(InputActions, EveryKindOfControlDrivesItsAction)
{
    struct Case
    {
        const char* name;
        std::function<void(Input&)> touch;
        std::string_view action;
        // The value before easing, with its sign. A key therefore gives a full 1 or -1 in its very
        // first frame, even on an action whose smoothed value would still be climbing.
        float raw;
        bool held;
    };
    const Case cases[] = {
        {"key d", [](Input& i) { i.QueueKey(Key::D, true); }, kActionHorizontal, 1.0f, true},
        {"arrow left", [](Input& i) { i.QueueKey(Key::Left, true); }, kActionHorizontal, -1.0f, true},
        {"opposite keys cancel",
         [](Input& i)
         {
             // A contributes -1 and D contributes 1. The sum is 0, so the action counts as not
             // held although both keys are down.
             i.QueueKey(Key::A, true);
             i.QueueKey(Key::D, true);
         },
         kActionHorizontal, 0.0f, false},
        {"right mouse button", [](Input& i) { i.QueueMouseButton(1, true); }, kActionFire2, 1.0f, true},
        {"mouse motion right",
         [](Input& i) {
             // 20 units read as 1, so one unit of motion is worth 0.05 on this axis.
             i.AddMouseMotion({20.0f, 0.0f});
         },
         kActionOrbitHorizontal, 1.0f, true},
        {"mouse motion up reads positive",
         [](Input& i) {
             // The sign is flipped: a negative y motion is upwards, and -10 units at 0.05 each
             // read as 0.5.
             i.AddMouseMotion({0.0f, -10.0f});
         },
         kActionOrbitVertical, 0.5f, true},
        {"mouse motion past one is not clipped",
         [](Input& i) {
             // 60 units at 0.05 give 3. Motion is an amount for the frame rather than a position,
             // so clamping it to 1 would make fast turns lose distance.
             i.AddMouseMotion({60.0f, 0.0f});
         },
         kActionOrbitHorizontal, 3.0f, true},
        {"wheel away", [](Input& i) { i.AddScroll(1.0f); }, kActionWeaponSwitch, 1.0f, true},
        {"wheel towards", [](Input& i) { i.AddScroll(-1.0f); }, kActionWeaponSwitch, -1.0f, true},
        {"key q", [](Input& i) { i.QueueKey(Key::Q, true); }, kActionWeaponSwitch, -1.0f, true},
        {"pad button", [](Input& i) { i.QueuePadButton(PadButton::Back, true); }, kActionBack, 1.0f, true},
        {"stick up reads positive", [](Input& i) { i.SetPadAxis(PadAxis::LeftY, -1.0f); }, kActionVertical, 1.0f, true},
        {"stick inside the dead zone", [](Input& i) { i.SetPadAxis(PadAxis::LeftX, 0.18f); }, kActionHorizontal, 0.0f,
         false},
        {"right stick", [](Input& i) { i.SetPadAxis(PadAxis::RightX, -1.0f); }, kActionOrbitHorizontal, -1.0f, true},
        {"trigger past the press point", [](Input& i) { i.SetPadAxis(PadAxis::RightTrigger, 1.0f); }, kActionFlyUp,
         1.0f, true},
        {"trigger in its dead zone", [](Input& i) { i.SetPadAxis(PadAxis::RightTrigger, 0.05f); }, kActionFlyUp, 0.0f,
         false},
        {"left trigger is the reverse half of the throttle", [](Input& i) { i.SetPadAxis(PadAxis::LeftTrigger, 1.0f); },
         kActionThrottle, -1.0f, true},
        {"virtual joystick", [](Input& i) { i.SetVirtualAxis(kActionHorizontal, -0.5f); }, kActionHorizontal, -0.5f,
         true},
        {"virtual joystick and a key add up, clamped",
         [](Input& i)
         {
             // 0.75 from the joystick plus 1 from the key would be 1.75; unlike mouse motion, this
             // sum is held to 1.
             i.SetVirtualAxis(kActionVertical, 0.75f);
             i.QueueKey(Key::W, true);
         },
         kActionVertical, 1.0f, true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A fresh Input for each row keeps controls left down by one row out of the next. It also
        // means nothing was held before, so the press edge must equal the held state in this first
        // frame.
        Input input;
        Frame(input, row.touch);
        EXPECT_FLOAT_EQ(input.GetAxisRaw(row.action), row.raw);
        EXPECT_EQ(input.IsActionHeld(row.action), row.held);
        EXPECT_EQ(input.IsActionPressed(row.action), row.held);
    }
}

TEST(InputActions, StickDeadZoneIsRadialAndRescaled)
{
    Input input;
    // Each axis alone is inside the zone, but the diagonal push is outside it.
    Frame(input,
          [](Input& i)
          {
              // The length of this push is sqrt(0.15² + 0.15²), about 0.212. A zone applied to
              // each axis on its own would read zero on both.
              i.SetPadAxis(PadAxis::LeftX, 0.15f);
              i.SetPadAxis(PadAxis::LeftY, -0.15f);
          });
    EXPECT_GT(input.GetAxisRaw(kActionHorizontal), 0.0f);
    EXPECT_GT(input.GetAxisRaw(kActionVertical), 0.0f);
    // Equal values show that the rescale shortens the push without turning it: a 45 degree push
    // stays at 45 degrees. The stick's Y is negative for up, so both actions read positive.
    EXPECT_FLOAT_EQ(input.GetAxisRaw(kActionHorizontal), input.GetAxisRaw(kActionVertical));
    // Just past the edge of the zone reads near zero, not a jump to 0.19.
    Frame(input,
          [](Input& i)
          {
              i.SetPadAxis(PadAxis::LeftX, 0.2f);
              // Y goes back to zero so that the length of the push is the 0.2 on X alone and the
              // expected value can be worked out from one axis.
              i.SetPadAxis(PadAxis::LeftY, 0.0f);
          });
    EXPECT_NEAR(input.GetAxisRaw(kActionHorizontal), (0.2f - kStickDeadZone) / (1.0f - kStickDeadZone), 1e-6f);
}

TEST(InputActions, PlayersDeadZoneMovesTheEdgeOfTheZone)
{
    Input input;
    // Runs one frame with the stick at x and returns what the action reads, so each call already
    // uses the dead zone set just before it.
    const auto push = [&](float x)
    {
        Frame(input, [x](Input& i) { i.SetPadAxis(PadAxis::LeftX, x); });
        return input.GetAxisRaw(kActionHorizontal);
    };
    input.GetActions().SetStickDeadZone(0.4f);
    EXPECT_EQ(push(0.3f), 0.0f) << "inside the wider zone";
    // (0.7 - 0.4) / (1 - 0.4) = 0.5. Full deflection still reaches 1 whatever the zone, because
    // the remaining travel is stretched over the whole range.
    EXPECT_NEAR(push(0.7f), 0.5f, 1e-6f) << "rescaled from the new edge";
    // With no zone the rescale changes nothing, and even a tiny push passes through as it is.
    input.GetActions().SetStickDeadZone(0.0f);
    EXPECT_FLOAT_EQ(push(0.05f), 0.05f);
    // An oversized value is brought down to the maximum instead of being refused. The limit
    // matters because the rescale divides by one minus the zone, which would be zero for a zone of
    // 1.
    input.GetActions().SetStickDeadZone(5.0f);
    EXPECT_EQ(input.GetActions().GetStickDeadZone(), kMaxStickDeadZone);
}

TEST(InputBindingText, PadFaceButtonsReadAsThePadPrintsThem)
{
    const InputSource bottom{SourceKind::PadButton, static_cast<uint8_t>(PadButton::A), 0};
    const InputSource top{SourceKind::PadButton, static_cast<uint8_t>(PadButton::Y), 0};
    const InputSource start{SourceKind::PadButton, static_cast<uint8_t>(PadButton::Start), 0};
    EXPECT_EQ(DisplayNameOf(bottom, PadFaceLabels::Letters), "Pad A");
    // The same source as the line above: the label set changes only the words shown to the player,
    // not which button is bound.
    EXPECT_EQ(DisplayNameOf(bottom, PadFaceLabels::Shapes), "Pad Cross");
    EXPECT_EQ(DisplayNameOf(top, PadFaceLabels::Shapes), "Pad Triangle");
    EXPECT_EQ(DisplayNameOf(start, PadFaceLabels::Shapes), "Pad Start") << "only the face buttons change";
}

TEST(InputActions, EdgesFollowPressHoldAndRelease)
{
    Input input;
    Frame(input, [](Input& i) { i.QueueKey(Key::Escape, true); });
    EXPECT_TRUE(input.IsActionPressed(kActionBack));
    // No release was queued, so the key is still down: held stays true while the press edge has
    // lasted its single frame.
    Frame(input);
    EXPECT_TRUE(input.IsActionHeld(kActionBack));
    EXPECT_FALSE(input.IsActionPressed(kActionBack));
    Frame(input, [](Input& i) { i.QueueKey(Key::Escape, false); });
    // In the frame of the release the action already reads as not held, so code that wants the
    // last moment has to ask for the released edge.
    EXPECT_TRUE(input.IsActionReleased(kActionBack));
    EXPECT_FALSE(input.IsActionHeld(kActionBack));
    // The pad's Back acts on the same edge as Escape: the press.
    Frame(input, [](Input& i) { i.QueuePadButton(PadButton::Back, true); });
    EXPECT_TRUE(input.IsActionPressed(kActionBack));
    // The wheel is an amount per frame: it presses, then releases when it stops turning.
    Frame(input, [](Input& i) { i.AddScroll(1.0f); });
    EXPECT_TRUE(input.IsActionPressed(kActionWeaponSwitch));
    // Nothing is queued here. The scroll amount does not carry over into the next frame, and that
    // alone produces the release.
    Frame(input);
    EXPECT_TRUE(input.IsActionReleased(kActionWeaponSwitch));
}

TEST(InputActions, TriggerHoldsBetweenItsPressAndReleasePoints)
{
    Input input;
    // The same pull of 0.45 is expected to give two answers. On the way up it has not reached the
    // press point; after 0.6 it is still above the release point, so the action stays held until
    // 0.3. This keeps a finger resting near one threshold from firing repeatedly. The loop needs
    // one Input throughout, since the answer depends on the frame before.
    const float pulls[] = {0.45f, 0.6f, 0.45f, 0.3f};
    const bool held[] = {false, true, true, false};
    for (size_t i = 0; i < std::size(pulls); ++i)
    {
        SCOPED_TRACE(pulls[i]);
        Frame(input, [&](Input& in) { in.SetPadAxis(PadAxis::RightTrigger, pulls[i]); });
        EXPECT_EQ(input.IsActionHeld(kActionFlyUp), held[i]);
    }
}

TEST(InputActions, SmoothedAxesEaseWhileOthersFollowAtOnce)
{
    Input input;
    Frame(input,
          [](Input& i)
          {
              i.QueueKey(Key::D, true);
              i.SetPadAxis(PadAxis::RightX, 1.0f);
          });
    EXPECT_FLOAT_EQ(input.GetAxisRaw(kActionHorizontal), 1.0f);
    // The walking axis has a rate of 3 per second and gets to 0.05 in its first frame, while the
    // orbit axis is not smoothed and is at its full value at once.
    EXPECT_FLOAT_EQ(input.GetAxis(kActionHorizontal), 3.0f * kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis(kActionOrbitHorizontal), 1.0f);
    // At 0.05 a frame the axis needs 20 frames in total to reach 1. The extra ones show that it
    // stops there instead of overshooting.
    for (int i = 0; i < 30; ++i)
    {
        Frame(input);
    }
    EXPECT_FLOAT_EQ(input.GetAxis(kActionHorizontal), 1.0f);
    // Reversing snaps through zero first.
    Frame(input,
          [](Input& i)
          {
              // Both events fall in one frame, so the raw value goes from 1 straight to -1 with no
              // frame at zero between them.
              i.QueueKey(Key::D, false);
              i.QueueKey(Key::A, true);
          });
    // Without the snap the axis would ease down from 1 and read 0.95 here. Starting again from
    // zero gives 0 - 0.05, so the player turns round at once.
    EXPECT_FLOAT_EQ(input.GetAxis(kActionHorizontal), -3.0f * kFrame);
}

TEST(InputActions, LastDeviceFollowsThePlayersHands)
{
    Input input;
    Frame(input, [](Input& i) { i.QueuePadButton(PadButton::A, true); });
    EXPECT_EQ(input.GetLastDevice(), InputDevice::Gamepad);
    // Pad button A is still down at this point. A button that is merely held does not keep the pad
    // as the last device; fresh mouse motion takes over.
    Frame(input, [](Input& i) { i.AddMouseMotion({1.0f, 0.0f}); });
    EXPECT_EQ(input.GetLastDevice(), InputDevice::KeyboardMouse);
    // A resting stick's drift is not the player picking up the pad.
    Frame(input, [](Input& i) { i.SetPadAxis(PadAxis::LeftX, 0.05f); });
    EXPECT_EQ(input.GetLastDevice(), InputDevice::KeyboardMouse);
    Frame(input, [](Input& i) { i.SetPadAxis(PadAxis::RightTrigger, 0.8f); });
    EXPECT_EQ(input.GetLastDevice(), InputDevice::Gamepad);
}

TEST(InputActions, UnknownActionReadsNothing)
{
    test::LogCapture log;
    Input input;
    // D is down so that there is live input, and a zero from the unknown name cannot be put down
    // to an idle keyboard.
    Frame(input, [](Input& i) { i.QueueKey(Key::D, true); });
    EXPECT_EQ(input.GetAxisRaw("Jump"), 0.0f);
    EXPECT_FALSE(input.IsActionHeld("Jump"));
    EXPECT_GE(log.Count("input.unknown-action"), 1);
}

TEST(InputBindingText, ReadsBackInItsOwnSpelling)
{
    struct Case
    {
        // As a player might type it in the settings file: upper case, extra spaces and the alias
        // "enter" for "return" are accepted.
        std::string_view text;
        std::string_view formatted; ///< empty: refused
        // Text for the screen only. It may differ from the saved spelling, as "Esc" does from
        // "escape", so the file has to be written with FormatBindings.
        std::string_view display;
    };
    const Case cases[] = {
        {"Left/Right,  A/D", "left/right, a/d", "Left/Right, A/D"},
        {"ESCAPE", "escape", "Esc"},
        {"enter", "return", "Enter"},
        {"mouse_left, wheel", "mouse_left, wheel", "Left Mouse, Wheel"},
        {"mouse_y", "mouse_y", "Mouse Y"},
        {"pad_back", "pad_back", "Pad Back"},
        {"pad_left_trigger/pad_right_trigger", "pad_left_trigger/pad_right_trigger", "Left Trigger/Right Trigger"},
        {"pad_left_x-", "pad_left_x-", "Left Stick X -"},
        {"left_shift", "left_shift", "Left Shift"},
        {"", "", ""},
        {"a/pad_a", "", ""},   // a pair spans one device
        {"jump", "", ""},      // no such control
        {"a+", "", ""},        // a key has no halves
        {"pad_elbow", "", ""}, // no such pad control
        {"a,", "", ""},        // an empty entry
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.text);
        const std::optional<std::vector<Binding>> bindings = ParseBindings(row.text);
        // An empty text is valid and means that nothing is bound, so an empty expected spelling
        // marks a refusal only when there was some text to parse.
        const bool refused = row.formatted.empty() && !row.text.empty();
        ASSERT_EQ(bindings.has_value(), !refused);
        if (bindings)
        {
            EXPECT_EQ(FormatBindings(*bindings), row.formatted);
            EXPECT_EQ(DisplayNameOf(*bindings), row.display);
            // What is saved must load as the same bindings, or a restart would quietly change the
            // player's controls.
            EXPECT_EQ(ParseBindings(FormatBindings(*bindings)), bindings);
        }
    }
}

// An engine on the player's files in a temporary folder, as the game starts.
class InputBindingsTest : public testing::Test
{
  protected:
    InputBindingsTest() : m_paths(Resolve(m_folder.Path())) { m_paths.Prepare(m_fs); }

    // Static because the constructor calls it while members are still being initialised. The
    // lookup answers nullopt for every name, so the variables of the machine running the tests
    // cannot steer the paths. SF_ASSERT is used because the fatal gtest assertions work only in
    // functions that return void.
    static DataPaths Resolve(const std::filesystem::path& root)
    {
        Result<DataPaths> paths =
            DataPaths::Resolve(root, [](std::string_view) { return std::optional<std::string>(); });
        SF_ASSERT(paths, "a temporary folder resolves");
        return std::move(paths.Value());
    }

    // Every call builds a new engine that reads the same files, so calling it twice in a test
    // stands for quitting and starting the game again.
    std::unique_ptr<Engine> Start()
    {
        auto engine = std::make_unique<Engine>();
        engine->OpenStorage(m_paths, m_fs);
        return engine;
    }

    // Reads the disk and not the engine, so only saved changes show up. A missing file and an
    // empty one both give an empty string.
    std::string FileText() const
    {
        std::ifstream in(m_paths.GetSettingsFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Queues the press and runs the frame that applies it. No release follows, so the key stays
    // down for later frames.
    static void Tap(Engine& engine, Key key)
    {
        engine.GetInput().QueueKey(key, true);
        engine.RunFrame(kFrame);
    }

    // The order of these members matters: m_paths is built from the folder's path, so the folder
    // has to exist first. Being declared first, it is also destroyed last.
    test::TempFolder m_folder;
    PosixFileSystem m_fs;
    DataPaths m_paths;
};

TEST_F(InputBindingsTest, RemapSurvivesARestartAndOnlyTheChangeIsWritten)
{
    {
        // The inner block ends the first engine before the file is read and the second engine
        // starts.
        std::unique_ptr<Engine> engine = Start();
        const RebindResult result =
            engine->GetBindings().Rebind(kActionFire1, InputDevice::KeyboardMouse, "F, mouse_middle");
        ASSERT_EQ(result.status, RebindStatus::Applied);
        engine->SaveStorage();
    }
    // One changed list, one line in the file.
    const std::string text = FileText();
    EXPECT_NE(text.find("[input.Fire1]\nkeyboard = "), std::string::npos) << text;
    EXPECT_NE(text.find("f, mouse_middle"), std::string::npos) << text;
    // Each saved list has one equals sign, so a count of 1 shows that the untouched defaults were
    // not written out with the change.
    EXPECT_EQ(std::count(text.begin(), text.end(), '='), 1) << text;

    std::unique_ptr<Engine> engine = Start();
    EXPECT_EQ(engine->GetBindings().GetDisplayName(kActionFire1, InputDevice::KeyboardMouse), "F, Middle Mouse");
    // The override covers one device only; the pad list of the same action keeps its default.
    EXPECT_EQ(engine->GetBindings().GetDisplayName(kActionFire1, InputDevice::Gamepad), "Pad Right Shoulder");
    // The remapped key drives the action; the old button no longer does.
    engine->GetInput().QueueMouseButton(0, true);
    engine->RunFrame(kFrame);
    EXPECT_FALSE(engine->GetInput().IsActionHeld(kActionFire1));
    Tap(*engine, Key::F);
    EXPECT_TRUE(engine->GetInput().IsActionPressed(kActionFire1));

    engine->GetBindings().ResetToDefaults();
    engine->SaveStorage();
    // A reset removes the override instead of saving the default list, so a later change of the
    // defaults would still reach this player.
    EXPECT_EQ(FileText().find('='), std::string::npos) << FileText();
    engine->RunFrame(kFrame);
    EXPECT_TRUE(engine->GetInput().IsActionHeld(kActionFire1)); // the left button, held since before the reset
}

TEST_F(InputBindingsTest, RebindRefusesWhatWouldBreakAnotherAction)
{
    std::unique_ptr<Engine> engine = Start();
    InputBindings& bindings = engine->GetBindings();
    struct Case
    {
        std::string_view action;
        InputDevice device;
        std::string_view text;
        RebindStatus status;
        // The action that already uses the control, or empty when the refusal has another cause.
        std::string_view holder;
    };
    // Conflicts are looked for inside a binding as well: "pad_left_x+" is only half of an axis
    // that already drives another action, and "space/x" is a pair with a control that is already
    // taken.
    const Case cases[] = {
        {kActionFire1, InputDevice::KeyboardMouse, "escape", RebindStatus::Conflict, kActionBack},
        {kActionFire1, InputDevice::Gamepad, "pad_left_x+", RebindStatus::Conflict, kActionHorizontal},
        {kActionSteer, InputDevice::KeyboardMouse, "space/x", RebindStatus::Conflict, kActionHandbrake},
        {kActionScreenshot, InputDevice::KeyboardMouse, "f1", RebindStatus::Conflict, kActionControlsHelp},
        {kActionFire1, InputDevice::KeyboardMouse, "pad_a", RebindStatus::WrongDevice, ""},
        {kActionFire1, InputDevice::KeyboardMouse, "laser", RebindStatus::InvalidBinding, ""},
        {"Jump", InputDevice::KeyboardMouse, "j", RebindStatus::UnknownAction, ""},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.text);
        const std::string before = bindings.GetDisplayName(row.action, row.device);
        const RebindResult result = bindings.Rebind(row.action, row.device, row.text);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.conflict.has_value(), !row.holder.empty());
        if (result.conflict)
        {
            EXPECT_EQ(result.conflict->action, row.holder);
        }
        // A refused rebind must change nothing. Comparing the text before and after also covers
        // the unknown action, for which both calls have to cope with a name that is not in the
        // map.
        EXPECT_EQ(bindings.GetDisplayName(row.action, row.device), before);
    }
    EXPECT_FALSE(engine->GetSettings().IsDirty());
    // Walking and driving are never read together: the brake key may also lower the helicopter.
    EXPECT_EQ(bindings.Rebind(kActionFlyDown, InputDevice::KeyboardMouse, "left_control").status,
              RebindStatus::Applied);
    // Unbinding frees a control for another action.
    EXPECT_EQ(bindings.Rebind(kActionControlsHelp, InputDevice::KeyboardMouse, "").status, RebindStatus::Applied);
    // The table above had this same rebind refused. It works now only because the line before took
    // F1 away from the help action.
    EXPECT_EQ(bindings.Rebind(kActionScreenshot, InputDevice::KeyboardMouse, "f1").status, RebindStatus::Applied);
}

TEST_F(InputBindingsTest, DamagedBindingInTheFileKeepsTheDefault)
{
    {
        // One list mixes a good entry with a bad one, the other names a keyboard key for the pad.
        // The stream closes with this statement, before the engine reads the file.
        std::ofstream(m_paths.GetSettingsFile()) << "[input.Back]\nkeyboard = 'escape, nonsense'\ngamepad = 'x'\n";
    }
    // Capturing has to begin before Start, because the file is read and complained about in there.
    test::LogCapture log;
    std::unique_ptr<Engine> engine = Start();
    // One line for each damaged list, not one for each bad entry or for the whole file.
    EXPECT_EQ(log.Count(kLogInputBindingInvalid), 2);
    EXPECT_EQ(engine->GetBindings().GetDisplayName(kActionBack, InputDevice::KeyboardMouse), "Esc");
    EXPECT_EQ(engine->GetBindings().GetDisplayName(kActionBack, InputDevice::Gamepad), "Pad Back");
    Tap(*engine, Key::Escape);
    EXPECT_TRUE(engine->GetInput().IsActionPressed(kActionBack));
}

TEST(DefaultActions, EveryActionHasControlsAndNoneCollide)
{
    Engine engine;
    const ActionMap& actions = engine.GetInput().GetActions();
    for (size_t i = 0; i < actions.GetCount(); ++i)
    {
        const ActionDesc& desc = actions.GetDesc(i);
        SCOPED_TRACE(desc.name);
        EXPECT_FALSE(actions.GetBindings(i, InputDevice::KeyboardMouse).empty());
        // Developer shortcuts and the pause button's key have no pad control: Back pauses on the pad.
        const bool keyboardOnly = desc.name.starts_with("Dev") && desc.name != kActionDevTrigger;
        // Compared both ways: an action without a pad control fails unless it is one of the
        // exceptions, and an exception that gains a pad control fails too.
        EXPECT_EQ(actions.GetBindings(i, InputDevice::Gamepad).empty(), keyboardOnly || desc.name == kActionPause);
        for (const InputDevice device : {InputDevice::KeyboardMouse, InputDevice::Gamepad})
        {
            for (const Binding& binding : actions.GetBindings(i, device))
            {
                // The index tells the search whose binding this is, so an action does not collide
                // with itself.
                const std::optional<BindingHolder> holder = actions.FindConflict(i, binding);
                // The streamed text is evaluated only when the check fails, which is exactly when
                // holder has a value to read.
                EXPECT_FALSE(holder) << FormatBindings(std::span(&binding, 1)) << " is also " << holder->action;
            }
        }
    }
}

} // namespace
} // namespace sf::core
