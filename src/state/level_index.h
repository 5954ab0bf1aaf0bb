#pragma once
// The level index scheme and the progress keys of the preference store. Twenty levels, 0-19, in four mission
// categories of five: category = index / 5 + 1, position in the category = index mod 5. The store keeps the open
// categories under "LevelOpen" and the open levels of each category under "Tank1".."Tank4". Pure functions.

#include <string_view>

namespace sf::state
{

/// Number of levels, and levels per category.
inline constexpr int kLevelCount = 20;
inline constexpr int kLevelsPerCategory = 5;
inline constexpr int kCategoryCount = 4;

/// Preference keys. Every key holds an int; a key never written reads 0.
inline constexpr std::string_view kKeyLevelOpen = "LevelOpen"; ///< Open categories, 1-4.
inline constexpr std::string_view kKeyRobot = "Robot";         ///< Robot skin chosen in the showroom, 0-2.
inline constexpr std::string_view kKeyPreMode = "PreMode";     ///< Prop-picker mode (read only).
inline constexpr std::string_view kKeyClevels = "Clevels";     ///< Prop-picker level when PreMode is 1 (read only).
inline constexpr std::string_view kKeyBikeCurrentLevel = "BikeCurrentLevel"; ///< Otherwise (read only).

/// The category of a level index, 1-4 (integer division, so an index outside 0-19 gives a category outside 1-4).
constexpr int CategoryOf(int levelIndex)
{
    return levelIndex / kLevelsPerCategory + 1;
}

/// The position of a level in its category, 0 (first) to 4 (last).
constexpr int PositionOf(int levelIndex)
{
    return levelIndex % kLevelsPerCategory;
}

/// True for the indices 0-19.
constexpr bool IsValidLevel(int levelIndex)
{
    return levelIndex >= 0 && levelIndex < kLevelCount;
}

/// The nearest index of the twenty levels: what the gameplay scene plays for an index outside 0-19.
constexpr int ClampLevel(int levelIndex)
{
    return levelIndex < 0 ? 0 : (levelIndex >= kLevelCount ? kLevelCount - 1 : levelIndex);
}

/// The progress key of a category 1-4: "Tank1".."Tank4"; empty for any other number.
std::string_view CategoryKey(int category);

} // namespace sf::state
