/*
 * Checks how a sound's position turns into gain and pan. The first table covers the distance
 * curves alone through DistanceGain; the second covers Spatialize, which combines distance, side
 * and a blend between flat and positioned sound.
 */
#include "engine/audio/spatial.h"

#include <gtest/gtest.h>

#include <array>

namespace sf::audio
{
namespace
{

TEST(Spatial, DistanceGainFollowsTheRolloff)
{
    struct Row
    {
        Rolloff rolloff;
        float distance;
        float gain;
    };
    const Attenuation logarithmic{.rolloff = Rolloff::Logarithmic, .minDistance = 2.0f, .maxDistance = 40.0f};
    const Attenuation linear{.rolloff = Rolloff::Linear, .minDistance = 2.0f, .maxDistance = 42.0f};
    // The logarithmic gain is minDistance / distance, so 2 / 8 = 0.25, and past maxDistance it
    // holds at 2 / 40 = 0.05. The linear gain falls to zero instead: (42 - 12) / (42 - 2) = 0.75.
    // Closer than minDistance both stay at 1.
    constexpr std::array kRows{
        Row{Rolloff::Logarithmic, 0.0f, 1.0f},   Row{Rolloff::Logarithmic, 2.0f, 1.0f},
        Row{Rolloff::Logarithmic, 4.0f, 0.5f},   Row{Rolloff::Logarithmic, 8.0f, 0.25f},
        Row{Rolloff::Logarithmic, 40.0f, 0.05f}, Row{Rolloff::Logarithmic, 400.0f, 0.05f},
        Row{Rolloff::Linear, 1.0f, 1.0f},        Row{Rolloff::Linear, 12.0f, 0.75f},
        Row{Rolloff::Linear, 32.0f, 0.25f},      Row{Rolloff::Linear, 42.0f, 0.0f},
        Row{Rolloff::Linear, 100.0f, 0.0f},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(testing::Message() << (row.rolloff == Rolloff::Linear ? "linear " : "log ") << row.distance);
        EXPECT_NEAR(DistanceGain(row.rolloff == Rolloff::Linear ? linear : logarithmic, row.distance), row.gain, 1e-5f);
    }
}

TEST(Spatial, PositionSetsGainAndSideByBlend)
{
    const Attenuation attenuation{.minDistance = 1.0f};
    const core::Vec3 listener{10.0f, 0.0f, 0.0f};
    const core::Vec3 right{1.0f, 0.0f, 0.0f};
    struct Row
    {
        const char* name;
        core::Vec3 source;
        float blend;
        float gain;
        float pan;
    };
    // Sources 4 units away have a positioned gain of 1 / 4. Blend moves from flat to that value,
    // so half gives 1 - 0.5 x 0.75 = 0.625 and halves the pan. A source on the listener has no
    // direction, and must come out centred at full gain.
    const std::array rows{
        Row{"right, positioned", {14.0f, 0.0f, 0.0f}, 1.0f, 0.25f, 1.0f},
        Row{"left, positioned", {6.0f, 0.0f, 0.0f}, 1.0f, 0.25f, -1.0f},
        Row{"ahead", {10.0f, 0.0f, 4.0f}, 1.0f, 0.25f, 0.0f},
        Row{"half blend", {14.0f, 0.0f, 0.0f}, 0.5f, 0.625f, 0.5f},
        Row{"flat", {14.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.0f},
        Row{"on the listener", {10.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SpatialMix mix = Spatialize(listener, right, row.source, row.blend, attenuation);
        EXPECT_NEAR(mix.gain, row.gain, 1e-5f);
        EXPECT_NEAR(mix.pan, row.pan, 1e-5f);
    }
}

} // namespace
} // namespace sf::audio
