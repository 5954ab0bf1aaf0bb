#include "frontend/progress_keys.h"

#include "engine/core/preference_store.h"

namespace sf::frontend
{

int NormaliseProgressKey(core::PreferenceStore& prefs, std::string_view key, int maxValue)
{
    // Read, repair, read again: the same steps as the screens take, so the stored value is what they then use.
    if (prefs.GetInt(key) <= 0)
    {
        prefs.SetInt(key, 1);
    }
    if (prefs.GetInt(key) > maxValue)
    {
        prefs.SetInt(key, maxValue);
    }
    return prefs.GetInt(key);
}

} // namespace sf::frontend
