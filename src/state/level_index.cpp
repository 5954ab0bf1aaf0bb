/*
 * Maps a category number to its fixed preference key.
 */
#include "state/level_index.h"

#include <array>

namespace sf::state
{

std::string_view CategoryKey(int category)
{
    static constexpr std::array<std::string_view, kCategoryCount> kKeys = {"Tank1", "Tank2", "Tank3", "Tank4"};
    if (category < 1 || category > kCategoryCount)
    {
        return {};
    }
    // Categories start at 1, slots at 0: category 4 reads slot 3.
    return kKeys[static_cast<size_t>(category - 1)];
}

} // namespace sf::state
