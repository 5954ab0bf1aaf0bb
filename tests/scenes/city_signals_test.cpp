// The signals' timetable: a crossing never shows green to both of its directions at once, each direction gets its
// green in every cycle, and neighbouring crossings run their cycles from different starts.

#include "scenes/city_layout.h"
#include "scenes/city_signals.h"

#include <gtest/gtest.h>

namespace sf::scenes
{
namespace
{

const CityLayout& Layout()
{
    static const CityLayout layout = CityLayout::Generate();
    return layout;
}

TEST(CitySignals, NoCrossingShowsGreenToBothDirectionsAtOnce)
{
    const CitySignals signals(Layout());
    constexpr float kStep = 0.05f;
    int signalled = 0;
    for (int node = 0; node < static_cast<int>(Layout().nodes.size()); ++node)
    {
        if (!signals.HasSignals(node))
        {
            continue;
        }
        ++signalled;
        float greenX = 0.0f;
        float greenZ = 0.0f;
        float bothRed = 0.0f;
        for (float t = 0.0f; t < signals.CycleSeconds(); t += kStep)
        {
            const SignalAspect x = signals.AspectAt(node, SignalAxis::AlongX, t);
            const SignalAspect z = signals.AspectAt(node, SignalAxis::AlongZ, t);
            ASSERT_TRUE(x == SignalAspect::Red || z == SignalAspect::Red) << "node " << node << " at " << t << " s";
            greenX += x == SignalAspect::Green ? kStep : 0.0f;
            greenZ += z == SignalAspect::Green ? kStep : 0.0f;
            bothRed += x == SignalAspect::Red && z == SignalAspect::Red ? kStep : 0.0f;
        }
        EXPECT_NEAR(greenX, 9.0f, 0.1f) << "node " << node;
        EXPECT_NEAR(greenZ, 9.0f, 0.1f) << "node " << node;
        EXPECT_NEAR(bothRed, 3.0f, 0.1f) << "node " << node << ": the crossing empties after each amber";
    }
    // Every crossing of three or four streets has signals; the four corners of the city are bends.
    EXPECT_EQ(signalled, static_cast<int>(Layout().nodes.size()) - 4);
}

TEST(CitySignals, NeighboursRunTheirCyclesFromDifferentStarts)
{
    const CitySignals signals(Layout());
    for (int node = 0; node < static_cast<int>(Layout().nodes.size()); ++node)
    {
        for (const int link : Layout().nodes[static_cast<size_t>(node)].links)
        {
            ASSERT_NE(CitySignals::GroupOf(node), CitySignals::GroupOf(link)) << node << " and " << link;
            bool differ = false;
            for (float t = 0.0f; t < signals.CycleSeconds() && !differ; t += 0.5f)
            {
                differ = signals.AspectAt(node, SignalAxis::AlongX, t) != signals.AspectAt(link, SignalAxis::AlongX, t);
            }
            EXPECT_TRUE(differ) << node << " and " << link;
        }
    }
    const int bend = CityLayout::NodeIndex(-kStreetsPerSide, -kStreetsPerSide);
    EXPECT_FALSE(signals.HasSignals(bend));
    EXPECT_EQ(signals.AspectAt(bend, SignalAxis::AlongZ, 12.0f), SignalAspect::Green) << "a bend never stops a car";
}

} // namespace
} // namespace sf::scenes
