#pragma once
// The selection screens bring a progress key into its range and write it back before they use it: at or below 0
// becomes 1, above the highest count becomes that count. A key never written reads 0 and so becomes 1. Only a
// value out of range is written, so a screen that repairs the key every frame leaves the store untouched once the
// key is right. Main thread only.

#include <string_view>

namespace sf::core
{
class PreferenceStore;
}

namespace sf::frontend
{

/// Most categories that can be open ("LevelOpen") and most levels of one category ("Tank1".."Tank4").
inline constexpr int kMaxOpenCategories = 4;
inline constexpr int kMaxOpenLevels = 5;

/// Clamps the integer under `key` into 1..maxValue in the store and returns it.
int NormaliseProgressKey(core::PreferenceStore& prefs, std::string_view key, int maxValue);

} // namespace sf::frontend
