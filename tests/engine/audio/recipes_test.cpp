/*
 * Checks the generated sound effects by measuring them, with no reference recordings. A table of
 * function pointers renders the recipes one by one and tests format, length, peak and edges, with
 * a different edge rule for loops and one-shots. The other tests compare renders with each other:
 * equal and different seeds, and engine kinds by ratios that do not depend on overall volume.
 */
#include "engine/audio/recipes.h"
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace sf::audio
{
namespace
{

TEST(Recipes, SoundsHaveTheirLengthLevelAndCleanEdges)
{
    struct Row
    {
        const char* name;
        // A plain function pointer carries no default arguments, so recipes that take parameters
        // are wrapped in lambdas that call them. The lambdas capture nothing, which is what lets
        // them convert to this type.
        SampleBuffer (*make)();
        float minLength;
        float maxLength;
        bool loops;
    };
    // Loops have a length window of 0.01 s either side of their target, while one-shots get a
    // broad range.
    const std::array rows{
        Row{"click", &MakeClick, 0.04f, 0.08f, false},
        Row{"countdown tick", &MakeCountdownTick, 0.1f, 0.2f, false},
        Row{"success", &MakeSuccessJingle, 0.6f, 1.2f, false},
        Row{"failure", &MakeFailureJingle, 0.8f, 1.5f, false},
        Row{"explosion", [] { return MakeExplosion(); }, 1.5f, 2.2f, false},
        Row{"rocket", [] { return MakeRocketLaunch(); }, 1.0f, 1.4f, false},
        Row{"launcher", [] { return MakeLauncherShot(); }, 0.25f, 0.5f, false},
        Row{"gatling", &MakeGatlingLoop, 0.99f, 1.01f, true},
        Row{"laser", &MakeLaserShot, 0.25f, 0.45f, false},
        Row{"melee", [] { return MakeMeleeHit(); }, 0.35f, 0.6f, false},
        Row{"debris", [] { return MakeWreckDebris(); }, 0.8f, 1.5f, false},
        Row{"transformation", &MakeTransformation, 1.6f, 2.1f, false},
        Row{"footsteps", &MakeFootstepLoop, 0.89f, 0.91f, true},
        Row{"engine hum", [] { return MakeEngineHum(); }, 0.99f, 1.01f, true},
        Row{"car engine", [] { return MakeEngineLoop(EngineKind::Car); }, 0.99f, 1.01f, true},
        Row{"bike engine", [] { return MakeEngineLoop(EngineKind::Bike); }, 0.99f, 1.01f, true},
        Row{"rotor", [] { return MakeEngineLoop(EngineKind::Rotor); }, 0.99f, 1.01f, true},
        Row{"jet", [] { return MakeEngineLoop(EngineKind::Plane); }, 0.99f, 1.01f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SampleBuffer sound = row.make();
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.sampleRate, kDefaultSampleRate);
        EXPECT_GE(sound.Duration(), row.minLength);
        EXPECT_LE(sound.Duration(), row.maxLength);
        EXPECT_GT(Peak(sound), 0.2f);
        EXPECT_LE(Peak(sound), 1.0f);
        // Stops the test on an empty buffer, because front() and back() below need at least one
        // sample.
        ASSERT_FALSE(sound.samples.empty());
        if (row.loops)
        {
            // The end must flow into the start: no bigger jump there than anywhere inside.
            float interior = 0.0f;
            for (std::size_t i = 1; i < sound.samples.size(); ++i)
            {
                // The largest step inside the sound is the yardstick for the seam. If it is 0.2, a
                // jump of 0.15 from the last sample to the first passes and one of 0.25 fails.
                interior = std::max(interior, std::abs(sound.samples[i] - sound.samples[i - 1]));
            }
            EXPECT_LE(std::abs(sound.samples.front() - sound.samples.back()), interior);
        }
        else
        {
            // One-shots start and end near silence, so they do not click on and off.
            EXPECT_LT(std::abs(sound.samples.front()), 0.05f);
            EXPECT_LT(std::abs(sound.samples.back()), 0.05f);
        }
    }
}

TEST(Recipes, SeedsVaryTheEffectsThatTakeThem)
{
    // Called through a pointer, the recipes need their seed passed explicitly.
    for (SampleBuffer (*make)(uint32_t) :
         {&MakeExplosion, &MakeRocketLaunch, &MakeLauncherShot, &MakeMeleeHit, &MakeWreckDebris})
    {
        // One seed must give identical samples on repeated calls, so the sounds can be reproduced;
        // a neighbouring seed must change at least one sample.
        EXPECT_EQ(make(3).samples, make(3).samples);
        EXPECT_NE(make(3).samples, make(4).samples);
    }
}

TEST(Recipes, TheFourEnginesSoundDifferent)
{
    // Brightness (how much the signal moves from one sample to the next, for its level) tells them apart.
    const auto brightness = [](const SampleBuffer& sound)
    {
        double change = 0.0;
        double level = 0.0;
        for (std::size_t i = 1; i < sound.samples.size(); ++i)
        {
            // Both sums are of squares, so volume cancels out: doubling the samples multiplies
            // each sum by four and leaves the ratio as it was.
            change += std::pow(sound.samples[i] - sound.samples[i - 1], 2.0f);
            level += std::pow(sound.samples[i], 2.0f);
        }
        return change / level;
    };
    const double car = brightness(MakeEngineLoop(EngineKind::Car));
    const double bike = brightness(MakeEngineLoop(EngineKind::Bike));
    const double jet = brightness(MakeEngineLoop(EngineKind::Plane));
    EXPECT_GT(bike, 2.0 * car);
    EXPECT_GT(jet, bike);
    // The rotor chops: its level swings with the blades, where a motor's stays even.
    const auto swing = [](const SampleBuffer& sound)
    {
        // Twenty windows of about 50 ms for a loop of about one second. The loop condition below
        // drops a remainder too short to fill a window.
        const std::size_t window = sound.samples.size() / 20;
        double loudest = 0.0;
        // Starts far above what a window can reach: with samples within full scale, the sum is at
        // most the number of samples in the window.
        double quietest = 1e9;
        for (std::size_t start = 0; start + window <= sound.samples.size(); start += window)
        {
            double sum = 0.0;
            for (std::size_t i = start; i < start + window; ++i)
            {
                sum += std::pow(sound.samples[i], 2.0f);
            }
            loudest = std::max(loudest, sum);
            quietest = std::min(quietest, sum);
        }
        // This compares energies, so a ratio of 4 means the loudest window has twice the RMS level
        // of the quietest.
        return loudest / quietest;
    };
    EXPECT_GT(swing(MakeEngineLoop(EngineKind::Rotor)), 4.0);
    EXPECT_LT(swing(MakeEngineLoop(EngineKind::Car)), 2.0);
}

} // namespace
} // namespace sf::audio
