/*
 * Steps a state machine over a small controller and checks its state, cross-fade, pose, parameters
 * and events. The controller holds the states, transitions and parameter defaults; a machine made
 * from it keeps the current values and play times, so tests can change these without touching the
 * controller. Parameters are set first and take effect in the next Update with a step above zero.
 * The step that takes a transition does not yet play the destination, and many expected times
 * below rest on that.
 */
#include "engine/anim/animator_state_machine.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sf::anim
{
namespace
{

using core::Vec3;

constexpr float kDt = 1.0f / 64.0f; // exact in binary, so step counts land on the times below

/// Steps the machine for `seconds` in kDt steps; returns the events passed.
std::vector<std::string> Advance(AnimatorStateMachine& machine, float seconds)
{
    // The list is handed to each Update and gathers the events of the whole span in the order they
    // were passed.
    std::vector<const AnimationEvent*> fired;
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
    {
        machine.Update(kDt, &fired);
    }
    std::vector<std::string> names;
    for (const AnimationEvent* e : fired)
    {
        names.push_back(e->operation);
    }
    return names;
}

/// A droid-like controller: "Inactive" and "Active" switched by the bool "active" with a 0.25 s cross-fade,
/// a "Hit" reaction taken from any state by the trigger "damage" that returns to "Active" at its end.
class AnimatorStateMachineTest : public testing::Test
{
  protected:
    AnimatorStateMachineTest()
    {
        // The head stands still at height 0, 1 or 2 depending on the clip, so a single pose value
        // tells which state is playing or how far two are blended.
        m_inactive.AddPositionKeys("Head", {{0.0f, Vec3(0.0f)}});
        // The second key repeats the first value; it is there to make the clip one second long, so
        // that normalized time equals seconds.
        m_active.AddPositionKeys("Head", {{0.0f, Vec3(0.0f, 1.0f, 0.0f)}, {1.0f, Vec3(0.0f, 1.0f, 0.0f)}});
        m_active.AddEvent(0.5f, "Step");
        m_hit.AddPositionKeys("Head", {{0.0f, Vec3(0.0f, 2.0f, 0.0f)}, {0.5f, Vec3(0.0f, 2.0f, 0.0f)}});
        m_hit.AddEvent(0.0f, "HitStart");

        m_controller.AddParameter("active", ParameterType::Bool);
        m_controller.AddParameter("damage", ParameterType::Trigger);
        m_controller.AddParameter("speed", ParameterType::Float, 0.5f);
        m_controller.AddParameter("gear", ParameterType::Int, 2.0f);
        // The first state added is the one a new machine starts in.
        m_inactiveId = m_controller.AddState("Inactive", {.clip = &m_inactive});
        m_activeId = m_controller.AddState("Active", {.clip = &m_active});
        m_hitId = m_controller.AddState("Hit", {.clip = &m_hit});
        m_controller.AddTransition(m_inactiveId, m_activeId,
                                   {.conditions = {{ConditionMode::If, "active"}}, .duration = 0.25f});
        // With no duration given, this transition has no fade and switches within one step.
        m_controller.AddTransition(m_activeId, m_inactiveId, {.conditions = {{ConditionMode::IfNot, "active"}}});
        m_controller.AddAnyStateTransition(m_hitId, {.conditions = {{ConditionMode::If, "damage"}}});
        // Exit time is counted in passes of the clip, so 1.0 means after 0.5 seconds of Hit. With
        // no conditions, the exit time alone decides.
        m_controller.AddTransition(m_hitId, m_activeId, {.conditions = {}, .hasExitTime = true, .exitTime = 1.0f});
    }

    // The controller's states point at these clips, so the clips are fixture members and live
    // through the whole test.
    AnimationClip m_inactive{"inactive", WrapMode::Loop};
    AnimationClip m_active{"active", WrapMode::Loop};
    AnimationClip m_hit{"hit", WrapMode::Once};
    AnimatorController m_controller{"droid"};
    StateId m_inactiveId;
    StateId m_activeId;
    StateId m_hitId;
};

TEST_F(AnimatorStateMachineTest, StateNameIsTheSourceDuringTheCrossFadeAndTheDestinationAfter)
{
    AnimatorStateMachine machine(m_controller);
    Advance(machine, 0.5f);
    EXPECT_EQ(machine.GetCurrentState().fullName, "Base Layer.Inactive");
    ASSERT_TRUE(machine.SetBool("active", true));

    // This single step takes the transition and leaves its progress at zero.
    Advance(machine, kDt);
    EXPECT_TRUE(machine.IsInTransition());
    EXPECT_EQ(machine.GetCurrentState().fullName, "Base Layer.Inactive");
    ASSERT_NE(machine.GetNextState(), nullptr);
    EXPECT_EQ(machine.GetNextState()->fullName, "Base Layer.Active");

    Advance(machine, 0.125f); // half way through the 0.25 s fade
    EXPECT_EQ(machine.GetCurrentState().fullName, "Base Layer.Inactive");
    // 0.125 of 0.25 seconds is exactly one half. Had the step that took the transition counted as
    // well, the progress would be 0.5625.
    EXPECT_FLOAT_EQ(machine.GetTransitionProgress(), 0.5f);
    EXPECT_FLOAT_EQ(machine.GetNextNormalizedTime(), 0.125f) << "the destination plays from its start";
    Pose pose;
    machine.EvaluatePose(&pose);
    // Both clips move the same channel, so the blend gives one value and not two.
    ASSERT_EQ(pose.values.size(), 1u);
    EXPECT_FLOAT_EQ(pose.values[0].y, 0.5f) << "half way between the two clips' head heights";

    Advance(machine, 0.125f);
    EXPECT_FALSE(machine.IsInTransition());
    EXPECT_EQ(machine.GetCurrentState().fullName, "Base Layer.Active");
    EXPECT_EQ(machine.GetNextState(), nullptr);
    machine.EvaluatePose(&pose);
    EXPECT_FLOAT_EQ(pose.values[0].y, 1.0f);
    // Play time carries over from the fade: 0.25 seconds of a one-second clip.
    EXPECT_FLOAT_EQ(machine.GetNormalizedTime(), 0.25f) << "the destination played during the fade";

    machine.SetBool("active", false);
    Advance(machine, kDt);
    EXPECT_EQ(machine.GetCurrentState().name, "Inactive") << "a zero-length transition switches at once";
}

TEST_F(AnimatorStateMachineTest, TriggerIsConsumedOnceByTheTransitionThatUsesIt)
{
    AnimatorStateMachine machine(m_controller);
    machine.Play("Active");
    // Without this the Active state would leave for Inactive at once, because its transition asks
    // for "active" to be false.
    machine.SetBool("active", true);
    machine.SetTrigger("damage");
    machine.SetTrigger("damage"); // setting it twice is still one trigger
    // GetBool on a trigger tells whether it is still waiting to be used.
    EXPECT_TRUE(machine.GetBool("damage"));
    Advance(machine, kDt);
    EXPECT_EQ(machine.GetCurrentState().name, "Hit");
    EXPECT_FALSE(machine.GetBool("damage")) << "the transition used the trigger up";

    // Hit lasts half a second, so this span ends right at its exit time. Its event at time 0 falls
    // into this span and not into the step before, which merely switched the state.
    const std::vector<std::string> events = Advance(machine, 0.5f);
    EXPECT_EQ(machine.GetCurrentState().name, "Active") << "the reaction returns at its exit time";
    EXPECT_EQ(events, std::vector<std::string>{"HitStart"}) << "the hit was taken once";
    Advance(machine, 1.0f);
    EXPECT_EQ(machine.GetCurrentState().name, "Active");

    machine.SetTrigger("damage");
    machine.ResetTrigger("damage");
    Advance(machine, kDt);
    EXPECT_EQ(machine.GetCurrentState().name, "Active") << "a reset trigger moves nothing";
}

TEST_F(AnimatorStateMachineTest, AnyStateTransitionDoesNotRestartItsOwnDestination)
{
    AnimatorStateMachine machine(m_controller);
    machine.SetTrigger("damage");
    Advance(machine, kDt);
    ASSERT_EQ(machine.GetCurrentState().name, "Hit");
    machine.SetTrigger("damage");
    // A quarter second of the half-second clip gives 0.5. It is also short of the exit time, so
    // staying in Hit is not hidden by a return to Active.
    Advance(machine, 0.25f);
    EXPECT_EQ(machine.GetCurrentState().name, "Hit");
    // A restart in the first of these steps would have left the time at about 0.47.
    EXPECT_FLOAT_EQ(machine.GetNormalizedTime(), 0.5f) << "not restarted";
    EXPECT_TRUE(machine.GetBool("damage")) << "the trigger waits for a transition that may use it";
}

TEST_F(AnimatorStateMachineTest, ConditionsCompareParameters)
{
    AnimationClip idle("idle", WrapMode::Loop);
    struct Row
    {
        const char* name;
        Condition condition;
        bool takes;
    };
    // Greater is strict: 0.5 is not greater than 0.5. Int parameters are compared with a float
    // threshold, and a bool starts as false, so IfNot passes and If does not.
    const Row rows[] = {
        {"float greater", {ConditionMode::Greater, "speed", 0.4f}, true},
        {"float not greater", {ConditionMode::Greater, "speed", 0.5f}, false},
        {"float less", {ConditionMode::Less, "speed", 0.6f}, true},
        {"int equals", {ConditionMode::Equals, "gear", 2.0f}, true},
        {"int not equal", {ConditionMode::NotEqual, "gear", 2.0f}, false},
        {"int greater", {ConditionMode::Greater, "gear", 1.0f}, true},
        {"bool if not", {ConditionMode::IfNot, "flag"}, true},
        {"bool if", {ConditionMode::If, "flag"}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh controller and machine for each row keep one row's state from reaching the next.
        AnimatorController controller("conditions");
        controller.AddParameter("speed", ParameterType::Float, 0.5f);
        controller.AddParameter("gear", ParameterType::Int, 2.0f);
        controller.AddParameter("flag", ParameterType::Bool);
        const StateId from = controller.AddState("From", {.clip = &idle});
        const StateId to = controller.AddState("To");
        controller.AddTransition(from, to, {.conditions = {row.condition}});
        AnimatorStateMachine machine(controller);
        // One step is enough, as the transition has neither an exit time nor a duration.
        Advance(machine, kDt);
        EXPECT_EQ(machine.GetCurrentState().name, row.takes ? "To" : "From");
    }
}

TEST_F(AnimatorStateMachineTest, ExitTimeBelowOneIsOfferedOncePerLoop)
{
    AnimatorController controller("exit");
    controller.AddParameter("go", ParameterType::Bool);
    const StateId loop = controller.AddState("Loop", {.clip = &m_active});
    const StateId done = controller.AddState("Done");
    controller.AddTransition(loop, done,
                             {.conditions = {{ConditionMode::If, "go"}}, .hasExitTime = true, .exitTime = 0.5f});
    AnimatorStateMachine machine(controller);
    // The exit point at 0.5 goes by while "go" is still false, and that chance is lost.
    Advance(machine, 0.75f);
    machine.SetBool("go", true);
    // Play time is now 1.25 loops. The next exit point lies at 1.5, which the quarter second after
    // this reaches exactly, and reaching it is enough.
    Advance(machine, 0.5f);
    EXPECT_EQ(machine.GetCurrentState().name, "Loop") << "past this loop's exit point, waits for the next";
    Advance(machine, 0.25f);
    EXPECT_EQ(machine.GetCurrentState().name, "Done");
}

TEST_F(AnimatorStateMachineTest, PlayJumpsAndUnknownNamesAreReportedOnce)
{
    test::LogCapture log;
    AnimatorStateMachine machine(m_controller);
    // A state can be named with or without its layer; the last argument is the normalized time to
    // start from.
    EXPECT_TRUE(machine.Play("Base Layer.Hit", -1, 0.5f));
    EXPECT_EQ(machine.GetCurrentState().name, "Hit");
    EXPECT_FLOAT_EQ(machine.GetNormalizedTime(), 0.5f);
    EXPECT_FALSE(machine.Play("Missing"));
    EXPECT_FALSE(machine.SetFloat("nothing", 1.0f));
    EXPECT_FALSE(machine.SetFloat("nothing", 2.0f));
    EXPECT_FALSE(machine.SetTrigger("active")) << "a bool is not a trigger";
    // The hash of a name works in place of the name, for setting as well as for reading.
    EXPECT_TRUE(machine.SetFloat(StringToHash("speed"), 3.0f));
    EXPECT_FLOAT_EQ(machine.GetFloat("speed"), 3.0f);
    EXPECT_EQ(machine.GetInteger(StringToHash("gear")), 2);
    // Four calls fail, but the second "nothing" repeats a name already reported, which leaves
    // three entries.
    EXPECT_EQ(log.Count("anim.unknown-name"), 3);
}

TEST_F(AnimatorStateMachineTest, ZeroStepFreezesEverything)
{
    AnimatorStateMachine machine(m_controller);
    machine.SetTrigger("damage");
    std::vector<const AnimationEvent*> fired;
    for (int i = 0; i < 10; ++i)
    {
        // One step of kDt would take the waiting "damage" transition. A zero step neither tests
        // transitions nor uses up triggers, so a paused game keeps them for later.
        machine.Update(0.0f, &fired);
    }
    EXPECT_EQ(machine.GetCurrentState().name, "Inactive");
    EXPECT_FLOAT_EQ(machine.GetNormalizedTime(), 0.0f);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(machine.GetBool("damage"));
}

} // namespace
} // namespace sf::anim
