#pragma once
// The decisions that the wheeled and walking attackers share: the fighting band with its hysteresis, the notice
// pause, the charging test and the chase that gives up three seconds after the player was last seen. Pure functions
// of what the caller passes in.

#include "engine/core/math.h"

namespace Boltforge::IronMites
{

/// How long a freshly engaged attacker waits before it moves.
inline constexpr float kNoticePauseSeconds = 0.8f;
/// How long a chasing attacker keeps going without sight of the player.
inline constexpr float kLoseTrackSeconds = 3.0f;
/// Closing along this angle (degrees) or more between the player's travel and the way to it counts as charging.
inline constexpr float kChargingAngle = 160.0f;
/// Fraction of full speed at which an attacker backs off a charging player.
inline constexpr float kBackOffSpeed = 0.6f;

/// The horizontal way from the droid to the player.
struct Approach
{
    sf::core::Vec3 n{0.0f, 0.0f, 1.0f}; ///< Unit length; the droid's own forward axis when it stands on the player.
    float dist = 0.0f;
};
Approach HorizontalApproach(const sf::core::Vec3& playerDirection, const sf::core::Vec3& droidForward);

/// Updates `inRange` for the player at `dist`; true when the droid should fight rather than chase.
bool InFightingBand(bool& inRange, float dist, float targetDistanceMin, float targetDistanceMax);

/// The player is charging straight at the droid (a player standing still is not).
bool IsCharging(const sf::core::Vec3& n, const sf::core::Vec3& playerVelocity);

/// The back-off movement from a charging player: along its own travel at 0.6 of full speed.
sf::core::Vec3 BackOff(const sf::core::Vec3& playerVelocity);

/// The chase's bookkeeping of sight: resets `lostTime` while visible; true once the player has been out of sight for
/// more than three seconds (then `lostTime` is cleared).
bool LosesTrack(bool visible, float& lostTime, float now);

} // namespace Boltforge::IronMites
