#pragma once
// What winning a level writes to the progress keys. Winning the highest open level of a category opens the next
// one ("Tank1".."Tank4" count the open levels, 1-5); winning a lower one changes nothing; winning the last level
// of a category stores 6 (read back as 5 by the level screen) and opens the next category ("LevelOpen", at most 4).
// Keys are only ever raised. Main thread only.

namespace sf::core
{
class PreferenceStore;
}

namespace sf::level
{

/// Writes the progress for a win of level `levelIndex` (0-19); an index outside 0-19 writes nothing (logged once).
void ApplyLevelWin(core::PreferenceStore& prefs, int levelIndex);

} // namespace sf::level
