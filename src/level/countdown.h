#pragma once
// The level countdown's numbers: the time limit of each level and the minutes:seconds read-out. Pure functions.

#include <array>
#include <string>

namespace sf::level
{

/// Time limit of each level in seconds, indexed by the level index: the same five values in every category
/// (7:40, 7:40, 6:20, 8:40, 11:00).
std::array<int, 20> MakeLevelTimeLimits();

/// "MM:SS" for a remaining time in seconds: whole seconds truncated toward zero, minutes and seconds each with a
/// leading zero below 10 (460 s reads "07:40", 9.5 s "00:09"). The countdown stops a fraction of a frame below
/// zero; any negative time (and NaN) reads "00:00", and a time beyond 99:59 reads "99:59".
std::string FormatCountdown(float remainingSeconds);

} // namespace sf::level
