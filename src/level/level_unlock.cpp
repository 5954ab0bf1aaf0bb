#include "level/level_unlock.h"

#include "engine/core/assert.h"
#include "engine/core/preference_store.h"
#include "state/level_index.h"

#include <algorithm>

namespace sf::level
{
namespace
{

constexpr int kLastPosition = state::kLevelsPerCategory - 1;
// Winning the last level counts when the category key reads at least this.
constexpr int kLastLevelMinimum = 4;
// Stored for a category whose last level was won.
constexpr int kAllLevelsWon = 6;

// Raises "LevelOpen" to `categories`: stores it when the stored value is that or less.
void RaiseOpenCategories(core::PreferenceStore& prefs, int categories)
{
    if (prefs.GetInt(state::kKeyLevelOpen) <= categories)
    {
        prefs.SetInt(state::kKeyLevelOpen, categories);
    }
}

} // namespace

void ApplyLevelWin(core::PreferenceStore& prefs, int levelIndex)
{
    SF_FAIL_IF(!state::IsValidLevel(levelIndex), "level.index-out-of-range");
    const int category = state::CategoryOf(levelIndex);
    const int position = state::PositionOf(levelIndex);
    const std::string_view key = state::CategoryKey(category);
    // A category whose level screen never ran reads 0, yet its first level is open (the screen would have stored
    // 1 before any level could be chosen). Counting it as 1 keeps the win of a level started directly (the
    // --level option) from being lost.
    const int open = std::max(prefs.GetInt(key), 1);
    if (position < kLastPosition)
    {
        if (open == position + 1)
        {
            prefs.SetInt(key, position + 2);
        }
        return;
    }
    if (open >= kLastLevelMinimum)
    {
        prefs.SetInt(key, kAllLevelsWon);
    }
    // The next category opens whatever the category key held.
    RaiseOpenCategories(prefs, std::min(category + 1, state::kCategoryCount));
}

} // namespace sf::level
