/*
 * Runs an Animator on a real engine at a fixed frame step and checks what it reports, what it
 * writes to child objects and which operations its clips call. The fixture builds two clips and a
 * controller that joins them, then a droid with a Head child, a receiver script and the animator.
 * Tests change parameters or call Play, advance time with Frames, and read the outcome from the
 * animator, the head's local height, the receiver's counters or the sink's list. At least one
 * frame runs between a parameter change and a check of the state it leads to.
 */
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/material_property_sink.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/modules/engine_modules.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sf::anim
{
namespace
{

using core::Vec3;

constexpr float kFrame = 1.0f / 64.0f; // exact in binary, so frame counts land on the clip times below

/// Counts the operations that clip events call, and what LateUpdate sees of the animator.
class EventReceiver : public core::Script
{
    SF_CLASS(EventReceiver, core::Script)
  public:
    void Step() { ++steps; }
    void Hit(int strength) { hits += strength; }
    void LateUpdate() override
    {
        // The lookup is dereferenced unchecked, so the object must carry an Animator by its first
        // LateUpdate; the fixture adds it before any frame runs. The name is copied so that a test
        // can read it after the frame.
        lateState = std::string(GetGameObject().GetComponent<Animator>()->GetCurrentStateName());
    }

    int steps = 0;
    int hits = 0;
    std::string lateState;
    // Set by a test between frames and emptied by the next Update, so the trigger is raised once.
    // Empty means there is nothing to raise.
    std::string triggerInUpdate;

  protected:
    void Update() override
    {
        if (!triggerInUpdate.empty())
        {
            GetGameObject().GetComponent<Animator>()->SetTrigger(triggerInUpdate);
            triggerInUpdate.clear();
        }
    }
};
SF_DEFINE_CLASS(EventReceiver)
void EventReceiver::Describe(Builder& c)
{
    // Clip events reach these methods through the strings, which must match the names given to
    // AddEvent in the fixture.
    c.Operation("Step", &EventReceiver::Step);
    c.Operation("Hit", &EventReceiver::Hit);
}

/// Records material writes.
class RecordingSink : public MaterialPropertySink
{
  public:
    void SetMaterialFloat(core::GameObject& target, std::string_view property, float value) override
    {
        writes.push_back(target.GetName() + ":" + std::string(property) + "=" + std::to_string(value));
    }
    void SetMaterialColor(core::GameObject& target, std::string_view property, const core::Vec4& color) override
    {
        // Only the red channel is kept, under a .r suffix. std::to_string prints six decimals, so
        // white on the head reads Head:_Color.r=1.000000.
        writes.push_back(target.GetName() + ":" + std::string(property) + ".r=" + std::to_string(color.x));
    }
    std::vector<std::string> writes;
};

/// A droid on an engine with the animation system: "Inactive" and "Active" (0.25 s cross-fade on the bool
/// "active"), the Active clip raising the child "Head" and calling Step half way through each loop.
class AnimatorTest : public testing::Test
{
  protected:
    AnimatorTest()
    {
        m_system = &modules::InstallOnly<AnimationSystem>(m_engine, modules::Module::Animation);
        m_system->SetMaterialSink(&m_sink);
        AnimationClip& inactive = m_system->CreateClip("inactive", WrapMode::Loop);
        inactive.AddPositionKeys("Head", {{0.0f, Vec3(0.0f)}});
        // A single key at 0 spans no time, so the length is set by hand to make one loop last 1 s.
        inactive.SetLength(1.0f);
        AnimationClip& active = m_system->CreateClip("active", WrapMode::Loop);
        // The height grows from 1 to 2 over one second, so the head's y tells the clip time: 1.25
        // means 0.25 s in. The Inactive clip holds it at 0, which keeps the two states apart.
        active.AddPositionKeys("Head", {{0.0f, Vec3(0.0f, 1.0f, 0.0f)}, {1.0f, Vec3(0.0f, 2.0f, 0.0f)}});
        active.AddColorKeys("Head", "_Color", {{0.0f, core::Vec4(1.0f)}});
        active.AddEvent(0.5f, "Step");
        core::Value strength;
        // The kind has to be Int because EventReceiver::Hit takes an int.
        strength.kind = core::Value::Kind::Int;
        strength.intValue = 3;
        active.AddEvent(0.75f, "Hit", strength);

        AnimatorController& c = m_system->CreateController("droid");
        c.AddParameter("active", ParameterType::Bool);
        c.AddParameter("go", ParameterType::Trigger);
        // No default state is named, and the animator starts in this one, the first added. The
        // tests rely on that.
        const StateId off = c.AddState("Inactive", {.clip = &inactive});
        const StateId on = c.AddState("Active", {.clip = &active});
        c.AddTransition(off, on, {.conditions = {{ConditionMode::If, "active"}}, .duration = 0.25f});
        // Neither this transition nor the way back is given a duration, so both switch within the
        // frame that takes them, unlike the fade above.
        c.AddTransition(off, on, {.conditions = {{ConditionMode::If, "go"}}});
        c.AddTransition(on, off, {.conditions = {{ConditionMode::IfNot, "active"}}});

        m_droid = &m_engine.CreateObject("Droid");
        m_head = &m_engine.CreateObject("Head");
        m_head->GetTransform().SetParent(&m_droid->GetTransform(), false);
        m_receiver = m_droid->AddComponent<EventReceiver>();
        m_animator = m_droid->AddComponent<Animator>(m_system->FindController("droid"));
    }

    // Rounds to the nearest whole number of frames: 0.25 s gives 16 + 0.5, cut to 16, and kFrame
    // itself gives 1.
    void Frames(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
        {
            m_engine.RunFrame(kFrame);
        }
    }
    float HeadHeight() const { return m_head->GetTransform().GetLocalPosition().y; }

    core::Engine m_engine;
    AnimationSystem* m_system = nullptr;
    RecordingSink m_sink;
    core::GameObject* m_droid = nullptr;
    core::GameObject* m_head = nullptr;
    EventReceiver* m_receiver = nullptr;
    Animator* m_animator = nullptr;
};

TEST_F(AnimatorTest, ReportsTheSourceStateDuringTheFadeAndTheDestinationAfter)
{
    Frames(0.25f);
    EXPECT_TRUE(m_animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Inactive"));
    m_animator->SetBool("active", true);
    // This frame only takes the transition. The fade then needs 16 frames of 1/64 s, and those
    // same 16 bring the Active clip to 0.25 s, hence the height of 1 + 0.25 below.
    Frames(kFrame);
    EXPECT_TRUE(m_animator->IsInTransition());
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Base Layer.Inactive");
    // IsName accepts the bare state name as well as the one with the layer in front, which is the
    // form GetCurrentStateName returns.
    EXPECT_TRUE(m_animator->GetNextAnimatorStateInfo().IsName("Active"));
    Frames(0.25f);
    EXPECT_FALSE(m_animator->IsInTransition());
    EXPECT_TRUE(m_animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Active"));
    EXPECT_FALSE(m_animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Inactive"));
    EXPECT_NEAR(HeadHeight(), 1.25f, 1e-4f) << "the Active clip a quarter in drives the child";
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_sink.writes.empty());
    EXPECT_EQ(m_sink.writes.back(), "Head:_Color.r=1.000000");
}

TEST_F(AnimatorTest, ClipEventsCallOperationsOncePerLoop)
{
    // Active goes back to Inactive whenever this bool is false, so it has to be set for Play to
    // have a lasting effect.
    m_animator->SetBool("active", true);
    m_animator->Play("Active");
    // 128 frames make two loops of the 1 s clip. Step falls at 0.5 and 1.5 s, Hit at 0.75 and 1.75
    // s, and 2 * 3 = 6.
    Frames(2.0f);
    EXPECT_EQ(m_receiver->steps, 2);
    EXPECT_EQ(m_receiver->hits, 6) << "two calls with the argument 3";
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesStateTimePoseAndEvents)
{
    m_animator->SetBool("active", true);
    m_animator->Play("Active");
    // Stops at 0.25 s, short of the first event at 0.5 s, so a clock that ran on during the freeze
    // would show in the step count.
    Frames(0.25f);
    const float time = m_animator->GetCurrentAnimatorStateInfo().normalizedTime;
    const float height = HeadHeight();
    m_engine.SetTimeScale(0.0f);
    m_animator->SetTrigger("go");
    // Asks for the only transition out of Active. The trigger above has none from this state.
    m_animator->SetBool("active", false);
    Frames(2.0f);
    EXPECT_FLOAT_EQ(m_animator->GetCurrentAnimatorStateInfo().normalizedTime, time);
    EXPECT_FLOAT_EQ(HeadHeight(), height);
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Base Layer.Active") << "no transition while frozen";
    EXPECT_EQ(m_receiver->steps, 0);

    m_engine.SetTimeScale(1.0f);
    // The cleared bool outlasts the freeze, so a single running frame is enough to take the
    // instant transition.
    Frames(kFrame);
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Base Layer.Inactive");
}

TEST_F(AnimatorTest, SpeedScalesPlayAndZeroHoldsStill)
{
    m_animator->SetBool("active", true);
    m_animator->Play("Active");
    m_animator->SetSpeed(2.0f);
    // 0.25 s at speed 2 is half of the 1 s clip. The 0.5 s run at speed 0 must add nothing to it.
    Frames(0.25f);
    EXPECT_FLOAT_EQ(m_animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    m_animator->SetSpeed(0.0f);
    Frames(0.5f);
    EXPECT_FLOAT_EQ(m_animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, RunsAfterUpdateAndBeforeLateUpdate)
{
    Frames(kFrame);
    // The trigger is used and not the bool, because its transition is instant: during the 0.25 s
    // fade the current state would still read Inactive in LateUpdate.
    m_receiver->triggerInUpdate = "go";
    Frames(kFrame);
    EXPECT_EQ(m_receiver->lateState, "Base Layer.Active") << "LateUpdate sees the trigger set in Update taken";
}

TEST_F(AnimatorTest, SwitchingTheObjectOffAndOnRestartsFromTheDefaults)
{
    m_animator->SetBool("active", true);
    // 32 frames are enough for the one that starts the fade and the 16 that it lasts.
    Frames(0.5f);
    ASSERT_EQ(m_animator->GetCurrentStateName(), "Base Layer.Active");
    // Switching off takes the animator out of the system's count. Switching on puts it back in its
    // starting state with the bool cleared, and the same component pointer is used throughout.
    m_droid->SetActive(false);
    EXPECT_EQ(m_system->GetAnimatorCount(), 0);
    Frames(0.5f);
    m_droid->SetActive(true);
    EXPECT_EQ(m_system->GetAnimatorCount(), 1);
    EXPECT_EQ(m_animator->GetCurrentStateName(), "Base Layer.Inactive");
    EXPECT_FALSE(m_animator->GetBool("active"));
}

TEST_F(AnimatorTest, SwappedAvatarDrivesTheOtherModel)
{
    AnimationClip& wave = m_system->CreateClip("wave", WrapMode::Loop);
    // No object is called Hand, so only the avatar's map can lead this key to a transform.
    wave.AddPositionKeys("Hand", {{0.0f, Vec3(0.0f, 5.0f, 0.0f)}});
    AnimatorController& c = m_system->CreateController("waver");
    c.AddState("Wave", {.clip = &wave});

    core::GameObject& robot = m_engine.CreateObject("Robot");
    core::GameObject* hands[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        core::GameObject& model = m_engine.CreateObject(i == 0 ? "Yellow" : "Green");
        model.GetTransform().SetParent(&robot.GetTransform(), false);
        // Both hands have the same name and differ only in their parent, so the avatar must tell
        // them apart by path.
        hands[i] = &m_engine.CreateObject("RightHand");
        hands[i]->GetTransform().SetParent(&model.GetTransform(), false);
    }
    auto* animator = robot.AddComponent<Animator>(&c);
    animator->SetAvatar(Avatar("yellow", {{"Hand", "Yellow/RightHand"}}));
    Frames(kFrame);
    EXPECT_FLOAT_EQ(hands[0]->GetTransform().GetLocalPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(hands[1]->GetTransform().GetLocalPosition().y, 0.0f);

    // The first avatar left this hand at 5. Put back to 0, it shows whether the animator still
    // writes to it after the swap.
    hands[0]->GetTransform().SetLocalPosition(Vec3(0.0f));
    animator->SetAvatar(Avatar("green", {{"Hand", "Green/RightHand"}}));
    Frames(kFrame);
    EXPECT_EQ(animator->GetAvatar().GetName(), "green");
    EXPECT_FLOAT_EQ(hands[0]->GetTransform().GetLocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(hands[1]->GetTransform().GetLocalPosition().y, 5.0f);
}

TEST_F(AnimatorTest, WithoutControllerItIsIdleAndSaysSoOnce)
{
    test::LogCapture log;
    core::GameObject& crate = m_engine.CreateObject("Crate");
    auto* animator = crate.AddComponent<Animator>();
    // There is no controller to supply parameters, so the value is dropped. The two setters and
    // the frame together give one log line, not one each.
    animator->SetBool("active", true);
    animator->SetTrigger("go");
    Frames(kFrame);
    EXPECT_FALSE(animator->GetBool("active"));
    EXPECT_EQ(animator->GetCurrentStateName(), "");
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Active"));
    EXPECT_EQ(log.Count("anim.no-controller"), 1);

    // A controller may be given later, and the same component then accepts parameters.
    animator->SetController(m_system->FindController("droid"));
    animator->SetBool("active", true);
    EXPECT_TRUE(animator->GetBool("active"));
}

} // namespace
} // namespace sf::anim
