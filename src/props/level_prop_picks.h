#pragma once
// Which entry of a level's prop list the stretcher scripts switch on: the level number read from the preference
// store at scene start, and the two index rules. Pure functions apart from the store read. Main thread only.

#include <optional>

namespace sf::core
{
class PreferenceStore;
}

namespace sf::props
{

/// "PreMode" 1 reads the level under "Clevels", anything else the level under "BikeCurrentLevel"; a missing key
/// reads as 0.
int ReadPropLevel(const core::PreferenceStore& prefs);

/// True when the store's "PreMode" is 1.
bool IsPreMode(const core::PreferenceStore& prefs);

/// The animals' entry: level − 10 in the pre-mode, the level itself otherwise (it may be negative).
int AnimalEntry(bool preMode, int level);

/// The patients' entry: 0–9 and 20–29 in the pre-mode, 10 and up otherwise (each range counted from its start);
/// nothing for any other level.
std::optional<int> PatientEntry(bool preMode, int level);

} // namespace sf::props
