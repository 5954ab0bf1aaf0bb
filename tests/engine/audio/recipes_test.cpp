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
        SampleBuffer (*make)();
        float minLength;
        float maxLength;
        bool loops;
    };
    const std::array rows{
        Row{"click", &MakeClick, 0.02f, 0.08f, false},
        Row{"success", &MakeSuccessJingle, 0.6f, 1.2f, false},
        Row{"failure", &MakeFailureJingle, 0.8f, 1.5f, false},
        Row{"explosion", [] { return MakeExplosion(); }, 1.0f, 2.0f, false},
        Row{"engine hum", [] { return MakeEngineHum(); }, 0.99f, 1.01f, true},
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
        ASSERT_FALSE(sound.samples.empty());
        if (row.loops)
        {
            // The end must flow into the start: no bigger jump there than anywhere inside.
            float interior = 0.0f;
            for (std::size_t i = 1; i < sound.samples.size(); ++i)
            {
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

TEST(Recipes, ExplosionSeedsDiffer)
{
    EXPECT_EQ(MakeExplosion(3).samples, MakeExplosion(3).samples);
    EXPECT_NE(MakeExplosion(3).samples, MakeExplosion(4).samples);
}

} // namespace
} // namespace sf::audio
