#pragma once
// The game's music, composed as General MIDI sequences: the menu theme, its showroom variation, one track per mission
// category for the city (a base and an intensity layer of the same length, played together), the success and
// failure stings and the time's-up warning. Pure data; main thread or any.

#include "engine/audio/sequence.h"

#include <array>

namespace sf::scenes
{

/// Every piece of the soundtrack.
enum class Track
{
    MenuTheme,
    ShowroomTheme,
    CityBase1,
    CityLayer1,
    CityBase2,
    CityLayer2,
    CityBase3,
    CityLayer3,
    CityBase4,
    CityLayer4,
    SuccessSting,
    FailureSting,
    TimeWarning,
};

/// Every track, in the order a player first needs them: the menu, the showroom, the first city and its results, then
/// the other categories' cities.
inline constexpr std::array kSoundtrack{
    Track::MenuTheme,    Track::ShowroomTheme, Track::CityBase1, Track::CityLayer1, Track::SuccessSting,
    Track::FailureSting, Track::TimeWarning,   Track::CityBase2, Track::CityLayer2, Track::CityBase3,
    Track::CityLayer3,   Track::CityBase4,     Track::CityLayer4};

/// The notes of a track; its name is the clip name it is cached under ("music/menu" ...).
audio::Sequence Compose(Track track);

/// The base and intensity layer of a mission category's city track (categories 0..3; others are clamped).
Track CityBase(int category);
Track CityLayer(int category);

} // namespace sf::scenes
