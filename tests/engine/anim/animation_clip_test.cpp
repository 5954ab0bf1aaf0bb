/*
 * Checks how a clip turns play time into key values and events. Play time is first folded into the
 * clip by WrapTime, and the result is what SampleChannel takes. Events go another way:
 * CollectEvents gets the unwrapped start and end of a step, so that it can count the passes in
 * between. Channels are addressed by number in the order in which their keys were added. The tests
 * build their own clips and share no state.
 */
#include "engine/anim/animation_clip.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace sf::anim
{
namespace
{

using core::Vec3;
using core::Vec4;

core::Quat AboutY(float degrees)
{
    // angleAxis takes radians. For 45 degrees the result has y = sin(22.5°), about 0.383, and w
    // about 0.924.
    return glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f));
}

TEST(AnimationClip, SamplesKeysLinearlyAndHoldsTheEnds)
{
    AnimationClip clip("door");
    // The later key is given first, so the clip has to order the keys by time itself. Its length
    // of 2 comes from the latest key of its channels.
    clip.AddPositionKeys("Hinge", {{2.0f, Vec3(4.0f, 0.0f, 0.0f)}, {0.0f, Vec3(0.0f, 2.0f, 0.0f)}});
    clip.AddRotationKeys("Hinge", {{0.0f, AboutY(0.0f)}, {2.0f, AboutY(90.0f)}});
    clip.AddFloatKeys("Body", "_BurnLevel", {{1.0f, 0.0f}, {2.0f, 1.0f}});
    clip.AddColorKeys("Body", "_Color", {{0.0f, Vec4(1.0f, 0.0f, 0.0f, 1.0f)}, {2.0f, Vec4(0.0f, 0.0f, 1.0f, 0.0f)}});
    ASSERT_FLOAT_EQ(clip.GetLength(), 2.0f);
    // Averaging the components of the 0 and 90 degree keys would give y 0.354 and w 0.854, so the
    // rotation row tells a true rotation from a plain average.
    const core::Quat half = AboutY(45.0f);

    struct Row
    {
        const char* name;
        size_t channel;
        float time;
        // Channels with fewer than four components leave the rest at zero.
        Vec4 expected;
    };
    // At 0.5 of 2 seconds the fraction is 0.25, so x is 4 * 0.25 = 1 and y is 2 * 0.75 = 1.5.
    // Outside the keys the nearest end key holds.
    const Row rows[] = {
        {"position before the first key", 0, -1.0f, Vec4(0.0f, 2.0f, 0.0f, 0.0f)},
        {"position a quarter in (keys given out of order)", 0, 0.5f, Vec4(1.0f, 1.5f, 0.0f, 0.0f)},
        {"position after the last key", 0, 3.0f, Vec4(4.0f, 0.0f, 0.0f, 0.0f)},
        {"rotation half way is spherical", 1, 1.0f, Vec4(half.x, half.y, half.z, half.w)},
        {"float held before its first key", 2, 0.5f, Vec4(0.0f)},
        {"float mid way", 2, 1.5f, Vec4(0.5f, 0.0f, 0.0f, 0.0f)},
        {"colour mid way", 3, 1.0f, Vec4(0.5f, 0.0f, 0.5f, 0.5f)},
        {"a NaN time holds the first key", 0, std::nanf(""), Vec4(0.0f, 2.0f, 0.0f, 0.0f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Vec4 v = clip.SampleChannel(row.channel, row.time);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(v[i], row.expected[i], 1e-5f) << "component " << i;
        }
    }
}

TEST(AnimationClip, PlayTimesThatAreNoNumberWrapToTheStartAndFireNoEvents)
{
    for (const WrapMode mode : {WrapMode::Loop, WrapMode::PingPong, WrapMode::Once, WrapMode::ClampForever})
    {
        AnimationClip clip("spin");
        clip.AddFloatKeys("Body", "_BurnLevel", {{0.0f, 0.0f}, {2.0f, 1.0f}});
        clip.SetWrapMode(mode);
        clip.AddEvent(0.5f, "Ping");
        SCOPED_TRACE(static_cast<int>(mode));
        // The last value is finite but makes about 1.5e38 passes of a clip of length 2. Converting
        // such a count to int would be undefined behaviour.
        for (const float time : {std::nanf(""), std::numeric_limits<float>::infinity(), 3e38f})
        {
            EXPECT_TRUE(std::isfinite(clip.WrapTime(time))) << time;
            std::vector<const AnimationEvent*> events;
            clip.CollectEvents(1e38f, time, false, &events); // far out: no pass number fits an int
            EXPECT_TRUE(events.empty()) << time;
        }
    }
}

TEST(AnimationClip, WrapModesMapPlayTimeIntoTheClip)
{
    struct Row
    {
        WrapMode mode;
        float playTime;
        float expected;
    };
    // The clip is 2 long. Loop takes 4.0 to 0, not 2, and a negative time counts back from the
    // end: -0.5 becomes 1.5. PingPong repeats after 4, so 3.0 is one second into the way back, at
    // 1.0, and 4.5 is 0.5 again.
    const Row rows[] = {
        {WrapMode::Once, 0.5f, 0.5f},     {WrapMode::Once, 5.0f, 2.0f},     {WrapMode::ClampForever, 9.0f, 2.0f},
        {WrapMode::Loop, 2.5f, 0.5f},     {WrapMode::Loop, 4.0f, 0.0f},     {WrapMode::Loop, -0.5f, 1.5f},
        {WrapMode::PingPong, 1.5f, 1.5f}, {WrapMode::PingPong, 3.0f, 1.0f}, {WrapMode::PingPong, 4.5f, 0.5f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.mode)) + " at " + std::to_string(row.playTime));
        AnimationClip clip("c", row.mode);
        // The scale equals the time at which it is sampled, so the same expected number checks
        // both WrapTime and the sampling after it.
        clip.AddScaleKeys("", {{0.0f, Vec3(0.0f)}, {2.0f, Vec3(2.0f)}});
        EXPECT_FLOAT_EQ(clip.WrapTime(row.playTime), row.expected);
        EXPECT_NEAR(clip.SampleChannel(0, clip.WrapTime(row.playTime)).x, row.expected, 1e-6f);
    }
}

/// Plays a clip of length 1 with events at 0, 0.5 and 1 in the given steps; returns how often each fired.
std::vector<int> FireCounts(WrapMode mode, const std::vector<float>& steps, std::vector<std::string>* outOrder)
{
    AnimationClip clip("events", mode);
    // The clip has no keys to take a length from, so it is set by hand.
    clip.SetLength(1.0f);
    // The end event is added first, so the firing order has to come from the event times and not
    // from the order of adding.
    clip.AddEvent(1.0f, "End");
    clip.AddEvent(0.0f, "Start");
    clip.AddEvent(0.5f, "Middle");
    std::vector<int> counts(3, 0);
    float time = 0.0f;
    bool first = true;
    for (const float dt : steps)
    {
        std::vector<const AnimationEvent*> fired;
        // Neighbouring steps share a bound, and an event on it belongs to the step that ends
        // there. The first step has none before it, so the flag makes it include its own start;
        // otherwise the event at 0 would be lost.
        clip.CollectEvents(time, time + dt, first, &fired);
        first = false;
        time += dt;
        for (const AnimationEvent* e : fired)
        {
            outOrder->push_back(e->operation);
            const size_t index = e->operation == "Start" ? 0 : (e->operation == "Middle" ? 1 : 2);
            ++counts[index];
        }
    }
    return counts;
}

TEST(AnimationClip, EventsFireOncePerPass)
{
    struct Row
    {
        const char* name;
        WrapMode mode;
        std::vector<float> steps;
        std::vector<int> counts; // Start, Middle, End
        std::vector<std::string> order;
    };
    const std::vector<float> small(24, 0.125f); // three seconds in small steps
    // Steps of 0.125 land exactly on the events, which tests the shared bounds: three loops fire
    // Start at 0, 1, 2 and 3, with End before Start at a wrap. The large loop step runs from 0.25
    // to 2.75 and crosses 0.5, 1, 1.5, 2 and 2.5. PingPong meets Middle at 0.5 and again at 1.5.
    const Row rows[] = {
        {"once in small steps, held past the end", WrapMode::Once, small, {1, 1, 1}, {"Start", "Middle", "End"}},
        {"once in one large step", WrapMode::Once, {5.0f}, {1, 1, 1}, {"Start", "Middle", "End"}},
        {"loop wraps three times",
         WrapMode::Loop,
         small,
         {4, 3, 3},
         {"Start", "Middle", "End", "Start", "Middle", "End", "Start", "Middle", "End", "Start"}},
        {"loop skipped in one large step fires every pass",
         WrapMode::Loop,
         {0.25f, 2.5f},
         {3, 3, 2},
         {"Start", "Middle", "End", "Start", "Middle", "End", "Start", "Middle"}},
        {"ping-pong passes back through the middle",
         WrapMode::PingPong,
         {0.75f, 0.5f, 0.5f},
         {1, 2, 1},
         {"Start", "Middle", "End", "Middle"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::string> order;
        EXPECT_EQ(FireCounts(row.mode, row.steps, &order), row.counts);
        EXPECT_EQ(order, row.order);
    }
}

TEST(AnimationClip, EventArgumentTravelsWithTheEvent)
{
    AnimationClip clip("with argument");
    clip.SetLength(1.0f);
    core::Value arg;
    arg.kind = core::Value::Kind::Int;
    arg.intValue = 7;
    clip.AddEvent(0.25f, "Fire", arg);
    std::vector<const AnimationEvent*> fired;
    // The first step ends at 0.2, short of the event at 0.25; the second, from 0.2 to 0.3,
    // contains it.
    clip.CollectEvents(0.0f, 0.2f, true, &fired);
    EXPECT_TRUE(fired.empty());
    clip.CollectEvents(0.2f, 0.3f, false, &fired);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->operation, "Fire");
    EXPECT_EQ(fired[0]->argument.intValue, 7);
}

} // namespace
} // namespace sf::anim
