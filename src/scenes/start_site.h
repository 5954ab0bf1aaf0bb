#pragma once
// Laying a level's content out round the start the level's `env` chose. The content is designed round the middle
// crossing as offsets on the road grid. At another start each post is turned about the start by whole quarter turns,
// mirrored across the street up from the start when no turn will do, and last pushed a block further out (every
// crossing of the grid looks the same from its middle either way: a lane stays a lane, a corner a corner), until it
// stands where it can there: inside the city, out of the river, clear of the buildings and of what already stands
// round the start. Any thread; metres, degrees (yaw 0 faces +z, 90 faces +x).

#include "engine/core/math.h"

#include <functional>
#include <span>

namespace sf::scenes
{

/// How a post was moved from its design round the middle crossing to a start.
struct SiteTurn
{
    int quarterTurns = 0;   ///< Quarter turns about the start, +z towards +x, 0 to 3.
    bool mirrored = false;  ///< Mirrored across the start's street along z first (x becomes -x).
    core::Vec3 shift{0.0f}; ///< Whole blocks further from the start, after the turn.
};

/// One post as it stands at a start.
struct SitePlacement
{
    core::Vec3 position{0.0f};
    float yawDeg = 0.0f;
    SiteTurn turn;
};

/// Whether a post can stand as placed.
using SiteFit = std::function<bool(const SitePlacement& placed)>;

/// `offset` moved by `turn` (turned, then shifted); the height stays.
core::Vec3 TurnOffset(const core::Vec3& offset, const SiteTurn& turn);
/// A heading moved by `turn`, 0 to 360 degrees.
float TurnYaw(float yawDeg, const SiteTurn& turn);

/// The post at `offset` from the middle crossing, facing `yawDeg`, moved to `start` by the first of these that
/// `fits` accepts: no turn, a half turn, a quarter and three quarters, then the same mirrored, then all of those a
/// block further out across, along, and both. Left unturned when none fits (the city's content tests report such a
/// post).
SitePlacement PlaceAroundStart(const core::Vec3& start, const core::Vec3& offset, float yawDeg, const SiteFit& fits);

/// True where `point` (its height ignored) lies on the road surface a thing may stand on: a street, a crossing or a
/// bridge, in the city, out of the water and the buildings.
bool IsClearRoad(const core::Vec3& point);

/// True when every point of `points` lies at least `gap` metres (across the ground) from every point of `taken`.
bool IsClearOf(std::span<const core::Vec3> taken, std::span<const core::Vec3> points, float gap);

} // namespace sf::scenes
