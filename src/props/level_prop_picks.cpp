/*
 * Reads the mode and level from the store and maps them to list indices without checking the
 * list's size, which is left to the caller.
 */
#include "props/level_prop_picks.h"

#include "engine/core/preference_store.h"
#include "state/level_index.h"

namespace sf::props
{

bool IsPreMode(const core::PreferenceStore& prefs)
{
    return prefs.GetInt(state::kKeyPreMode) == 1;
}

int ReadPropLevel(const core::PreferenceStore& prefs)
{
    return IsPreMode(prefs) ? prefs.GetInt(state::kKeyClevels) : prefs.GetInt(state::kKeyBikeCurrentLevel);
}

int AnimalEntry(bool preMode, int level)
{
    return preMode ? level - 10 : level;
}

std::optional<int> PatientEntry(bool preMode, int level)
{
    if (preMode)
    {
        if (level >= 0 && level <= 9)
        {
            return level;
        }
        if (level >= 20 && level <= 29)
        {
            return level - 20;
        }
        return std::nullopt;
    }
    // The higher range has to be tested first: level 23 gives 3 here, but the test for 10 would
    // give 13.
    if (level >= 20)
    {
        return level - 20;
    }
    if (level >= 10)
    {
        return level - 10;
    }
    return std::nullopt;
}

} // namespace sf::props
