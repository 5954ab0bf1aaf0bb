// The repair of the progress keys that the selection screens run on start and every frame.

#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "frontend/progress_keys.h"

#include <climits>
#include <gtest/gtest.h>

namespace sf::frontend
{
namespace
{

// Runs a table of stored values through NormaliseProgressKey, checking both what it returns and
// what the store holds afterwards. Absent, zero and negative values become 1, values above the
// row's maximum become that maximum, and those between stay as they are.
struct Row
{
    const char* name;
    // When false, the key is never written and `stored` is ignored, which keeps a missing key
    // distinct from a saved 0.
    bool present;
    int stored;
    int maxValue;
    int expected;
};

TEST(ProgressKeys, AreBroughtIntoRangeAndWrittenBack)
{
    // The rows sit on and around both limits: 4 categories stay 4 but 5 become 4, while 5 levels
    // stay 5 and 6 become 5.
    const Row rows[] = {
        {"categories absent", false, 0, kMaxOpenCategories, 1},
        {"categories zero", true, 0, kMaxOpenCategories, 1},
        {"categories negative", true, -3, kMaxOpenCategories, 1},
        {"categories lowest", true, INT_MIN, kMaxOpenCategories, 1},
        {"categories in range", true, 3, kMaxOpenCategories, 3},
        {"categories all", true, 4, kMaxOpenCategories, 4},
        {"categories five", true, 5, kMaxOpenCategories, 4},
        {"categories large", true, INT_MAX, kMaxOpenCategories, 4},
        {"levels absent", false, 0, kMaxOpenLevels, 1},
        {"levels negative", true, -1, kMaxOpenLevels, 1},
        {"levels in range", true, 4, kMaxOpenLevels, 4},
        {"levels all", true, 5, kMaxOpenLevels, 5},
        {"levels last won", true, 6, kMaxOpenLevels, 5},
        {"levels large", true, 123456, kMaxOpenLevels, 5},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new engine for each row keeps the previous row's "Key" out of the "absent" cases.
        core::Engine engine;
        core::PreferenceStore& prefs = engine.GetPrefs();
        if (row.present)
        {
            prefs.SetInt("Key", row.stored);
        }
        EXPECT_EQ(NormaliseProgressKey(prefs, "Key", row.maxValue), row.expected);
        // Reading the key again proves the write: a stored 5 clamped to 4 only in the return value
        // would still read 5 here.
        EXPECT_EQ(prefs.GetInt("Key"), row.expected);
    }
}

} // namespace
} // namespace sf::frontend
