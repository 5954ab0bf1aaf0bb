/*
 * Drives the engine with frames of chosen length and checks what follows its clock: fixed steps,
 * waits inside sequences, delayed calls and delayed destruction. Time passes as the argument of
 * RunFrame, so no test sleeps, and a count of frames converts directly to seconds at 60 to the
 * second. Two small scripts record what the engine calls on them, and tests read those fields
 * between frames. Setting the time scale to zero separates game time, which stops, from real time,
 * which goes on.
 */
#include "recording_script.h"

#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sf::test
{
namespace
{

using core::Engine;

// Counts calls and does nothing else, so a test can compare the totals with the number of frames
// it ran.
class StepCounter : public core::Script
{
    SF_CLASS(StepCounter, core::Script)
  public:
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
    void Tick() { ++ticks; }
    int fixedSteps = 0;
    int updates = 0;
    int ticks = 0;
};
SF_DEFINE_CLASS(StepCounter)
void StepCounter::Describe(Builder& c)
{
    // Invoke, InvokeRepeating and CancelInvoke name the method by string, so this name must match
    // the one the tests pass.
    c.Operation("Tick", &StepCounter::Tick);
}

TEST(Time, FixedStepsFollowGameTimeExactly)
{
    Engine engine;
    auto* counter = engine.CreateObject("c").AddComponent<StepCounter>();
    // Six frames last 0.1 s and hold five steps of 0.02 s, so some frames run no fixed step at
    // all. Only the total over 300 frames is exact.
    for (int i = 0; i < 300; ++i)
    {
        engine.RunFrame(kFrame);
    }
    // 5 s of game time at 0.02 s per step.
    EXPECT_EQ(counter->fixedSteps, 250);
    EXPECT_EQ(counter->updates, 300);
    EXPECT_NEAR(engine.GetTime().time, 5.0f, 1e-4f);
}

TEST(Time, ScaleZeroStopsGameTimeAndFixedStepsButNotRealTime)
{
    Engine engine;
    auto* counter = engine.CreateObject("c").AddComponent<StepCounter>();
    engine.RunFrame(kFrame);
    const float before = engine.GetTime().time;
    engine.SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i)
    {
        engine.RunFrame(kFrame);
    }
    // The one frame before the pause lasted about 0.0167 s, short of a full 0.02 s step, so even
    // that frame ran none.
    EXPECT_EQ(counter->fixedSteps, 0);
    EXPECT_EQ(engine.GetTime().time, before);
    EXPECT_EQ(engine.GetTime().deltaTime, 0.0f);
    EXPECT_NEAR(engine.GetTime().unscaledTime, 61.0f / 60.0f, 1e-4f);
    EXPECT_EQ(counter->updates, 61) << "Update still runs while paused";
}

TEST(Time, CatchUpIsCappedPerFrame)
{
    Engine engine;
    auto* counter = engine.CreateObject("c").AddComponent<StepCounter>();
    engine.RunFrame(5.0f); // a long stall
    // At most 0.3333 s of game time: 16 steps, never 250.
    EXPECT_EQ(counter->fixedSteps, 16);
    EXPECT_NEAR(engine.GetTime().deltaTime, 0.3333f, 1e-4f);
    EXPECT_NEAR(engine.GetTime().unscaledDeltaTime, 5.0f, 1e-6f);
}

// The fields start at values that mean "not resumed yet": gameDone is negative because game time
// never is.
class Waiter : public core::Script
{
    SF_CLASS(Waiter, core::Script)
  public:
    core::Sequence GameWait(float seconds)
    {
        co_await core::wait(seconds);
        gameDone = Time().time;
    }
    core::Sequence RealWait(float seconds)
    {
        co_await core::wait_real(seconds);
        realDone = true;
    }
    core::Sequence Steps()
    {
        ++steps;
        co_await core::next_frame();
        ++steps;
        // The condition reads gate through this, so a test can release the sequence from outside
        // between two frames.
        co_await core::until([this] { return gate; });
        ++steps;
    }
    float gameDone = -1.0f;
    bool realDone = false;
    int steps = 0;
    bool gate = false;
};
SF_DEFINE_CLASS(Waiter)
void Waiter::Describe(Builder&) {}

TEST(Sequences, GameWaitsStandStillWhilePausedRealWaitsGoOn)
{
    Engine engine;
    auto* waiter = engine.CreateObject("w").AddComponent<Waiter>();
    waiter->StartSequence(waiter->GameWait(1.0f));
    waiter->StartSequence(waiter->RealWait(1.0f));
    engine.SetTimeScale(0.0f);
    // Two seconds of real time, twice the length of either wait, so the one still pending is held
    // by the pause alone.
    for (int i = 0; i < 120; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_LT(waiter->gameDone, 0.0f);
    EXPECT_TRUE(waiter->realDone);
    engine.SetTimeScale(1.0f);
    // One second is 60 frames; the extra one absorbs rounding in the summed time, and the
    // tolerance below allows a full frame for it.
    for (int i = 0; i < 61; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_NEAR(waiter->gameDone, 1.0f, kFrame + 1e-4f);
}

TEST(Sequences, RunAtOnceToTheFirstWaitThenOncePerFrame)
{
    Engine engine;
    auto* waiter = engine.CreateObject("w").AddComponent<Waiter>();
    waiter->StartSequence(waiter->Steps());
    EXPECT_EQ(waiter->steps, 1);
    engine.RunFrame(kFrame);
    EXPECT_EQ(waiter->steps, 2);
    // This frame only polls the closed gate, so the count stays at 2.
    engine.RunFrame(kFrame);
    EXPECT_EQ(waiter->steps, 2);
    waiter->gate = true;
    engine.RunFrame(kFrame);
    EXPECT_EQ(waiter->steps, 3);
    EXPECT_EQ(engine.GetSequenceCount(), 0);
}

TEST(Sequences, EndWithTheirObjectsDeactivationOrDestruction)
{
    Engine engine;
    auto* a = engine.CreateObject("a").AddComponent<Waiter>();
    auto* b = engine.CreateObject("b").AddComponent<Waiter>();
    a->StartSequence(a->GameWait(0.5f));
    b->StartSequence(b->GameWait(0.5f));
    a->GetGameObject().SetActive(false);
    engine.Destroy(b->GetGameObject());
    engine.RunFrame(kFrame);
    // Both endings are covered at once: a was deactivated and b destroyed before a single frame
    // ran, and one frame later neither sequence is counted.
    EXPECT_EQ(engine.GetSequenceCount(), 0);
    a->GetGameObject().SetActive(true);
    for (int i = 0; i < 60; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_LT(a->gameDone, 0.0f) << "a stopped sequence does not come back on reactivation";
}

TEST(DelayedCalls, FireOnGameTimeEvenWhileDisabledAndStopWhilePaused)
{
    Engine engine;
    auto* counter = engine.CreateObject("c").AddComponent<StepCounter>();
    // Two schedules share one method: a single call at 0.5 s and repeats from 1 s on. The first 30
    // frames reach 0.5 s, so only the single call has fired by then.
    counter->Invoke("Tick", 0.5f);
    counter->InvokeRepeating("Tick", 1.0f, 1.0f);
    counter->SetEnabled(false);
    EXPECT_TRUE(counter->IsInvoking("Tick"));
    for (int i = 0; i < 30; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(counter->ticks, 1);
    engine.SetTimeScale(0.0f);
    for (int i = 0; i < 600; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(counter->ticks, 1);
    engine.SetTimeScale(1.0f);
    for (int i = 0; i < 150; ++i) // 2.5 s more: game time 3.0, so the repeats at 1, 2 and 3 have fired
    {
        engine.RunFrame(kFrame);
    }
    // One single call plus three repeats. The ten paused seconds added none and were not made up
    // for afterwards.
    EXPECT_EQ(counter->ticks, 4);
    counter->CancelInvoke("Tick");
    EXPECT_FALSE(counter->IsInvoking());
    const int ticks = counter->ticks;
    for (int i = 0; i < 120; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(counter->ticks, ticks);
}

TEST(DelayedCalls, DelayedDestructionCountsGameTime)
{
    Engine engine;
    core::GameObject& a = engine.CreateObject("a");
    // The reference turns false once the object is gone, so it can be tested after the
    // destruction, when the plain reference a must not be used.
    core::Ref<core::GameObject> ref(&a);
    engine.Destroy(a, 1.0f);
    engine.SetTimeScale(0.0f);
    for (int i = 0; i < 120; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_TRUE(ref);
    engine.SetTimeScale(1.0f);
    for (int i = 0; i < 61; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace sf::test
