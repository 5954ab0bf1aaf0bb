#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "level/level_unlock.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace sf::level
{
namespace
{

// The category key of the won level before and after, and "LevelOpen" before and after; 0 is "never written".
struct UnlockCase
{
    int level;
    int keyBefore;
    int levelOpenBefore;
    int keyAfter;
    int levelOpenAfter;
};

void PrintTo(const UnlockCase& c, std::ostream* os)
{
    *os << "level " << c.level << " key " << c.keyBefore << " open " << c.levelOpenBefore;
}

class LevelUnlock : public testing::TestWithParam<UnlockCase>
{
};

constexpr std::array<const char*, 4> kKeys = {"Tank1", "Tank2", "Tank3", "Tank4"};
constexpr int kUntouched = 3;

TEST_P(LevelUnlock, RaisesOnlyTheKeysOfTheWonLevel)
{
    const UnlockCase& row = GetParam();
    core::Engine engine;
    core::PreferenceStore& prefs = engine.GetPrefs();
    const size_t own = static_cast<size_t>(row.level / 5);
    for (size_t k = 0; k < kKeys.size(); ++k)
    {
        if (k != own)
        {
            prefs.SetInt(kKeys[k], kUntouched);
        }
        else if (row.keyBefore != 0)
        {
            prefs.SetInt(kKeys[k], row.keyBefore);
        }
    }
    if (row.levelOpenBefore != 0)
    {
        prefs.SetInt("LevelOpen", row.levelOpenBefore);
    }

    ApplyLevelWin(prefs, row.level);

    EXPECT_EQ(prefs.GetInt(kKeys[own]), row.keyAfter);
    EXPECT_EQ(prefs.GetInt("LevelOpen"), row.levelOpenAfter);
    for (size_t k = 0; k < kKeys.size(); ++k)
    {
        if (k != own)
        {
            EXPECT_EQ(prefs.GetInt(kKeys[k]), kUntouched) << kKeys[k];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPosition, LevelUnlock,
    testing::Values(
        // Category 1: winning the highest open level opens the next; a lower or an unopened one changes nothing.
        UnlockCase{0, 1, 1, 2, 1}, UnlockCase{1, 2, 1, 3, 1}, UnlockCase{2, 3, 1, 4, 1}, UnlockCase{2, 5, 1, 5, 1},
        UnlockCase{3, 4, 1, 5, 1}, UnlockCase{3, 2, 1, 2, 1}, UnlockCase{1, 5, 1, 5, 1},
        // A level started before its level screen ever ran (key never written) counts as the first open level.
        UnlockCase{0, 0, 0, 2, 0}, UnlockCase{1, 0, 0, 0, 0},
        // The last level stores 6 from 4 or more and opens the next category whatever the key held.
        UnlockCase{4, 4, 1, 6, 2}, UnlockCase{4, 5, 1, 6, 2}, UnlockCase{4, 6, 2, 6, 2}, UnlockCase{4, 3, 1, 3, 2},
        UnlockCase{4, 5, 3, 6, 3},
        // Category 2.
        UnlockCase{5, 1, 2, 2, 2}, UnlockCase{6, 2, 2, 3, 2}, UnlockCase{7, 3, 2, 4, 2}, UnlockCase{8, 4, 2, 5, 2},
        UnlockCase{8, 5, 3, 5, 3}, UnlockCase{9, 5, 2, 6, 3}, UnlockCase{9, 4, 4, 6, 4}, UnlockCase{9, 2, 2, 2, 3},
        // Category 3.
        UnlockCase{10, 1, 3, 2, 3}, UnlockCase{11, 2, 3, 3, 3}, UnlockCase{12, 3, 3, 4, 3}, UnlockCase{13, 4, 3, 5, 3},
        UnlockCase{13, 3, 3, 3, 3}, UnlockCase{14, 5, 3, 6, 4}, UnlockCase{14, 4, 4, 6, 4},
        // Category 4: "LevelOpen" never passes 4.
        UnlockCase{15, 1, 4, 2, 4}, UnlockCase{16, 2, 4, 3, 4}, UnlockCase{17, 3, 4, 4, 4}, UnlockCase{18, 4, 4, 5, 4},
        UnlockCase{18, 1, 4, 1, 4}, UnlockCase{19, 4, 4, 6, 4}, UnlockCase{19, 6, 4, 6, 4},
        UnlockCase{19, 5, 3, 6, 4}));

TEST(LevelUnlockOutOfRange, WritesNothing)
{
    core::Engine engine;
    core::PreferenceStore& prefs = engine.GetPrefs();
    for (int level : {-1, 20, 25})
    {
        ApplyLevelWin(prefs, level);
    }
    for (const char* key : {"Tank1", "Tank2", "Tank3", "Tank4", "LevelOpen"})
    {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
}

} // namespace
} // namespace sf::level
