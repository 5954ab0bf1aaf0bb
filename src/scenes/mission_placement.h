#pragma once
// Where the mission's content stands in "The City 1", as plain lists on the road grid of city_layout.h (streets
// every 56 m, their right-hand lanes 3 m off the street's centre line): the posts of the enemies (each level takes its
// enemies from the posts in turn, starting at a different post), the spawn points, the stationary shooters and
// the failure volumes along the city's edge. Moving the city's streets means moving these entries and nothing else.

#include "engine/core/math.h"

#include <span>

namespace sf::scenes
{

/// Where one enemy stands and whether it drives up and down its street.
struct EnemyPost
{
    core::Vec3 position{0.0f};
    float yawDeg = 0.0f; ///< 0 faces +z (up the street), 90 faces +x.
    bool drives = false;
};

/// A spawn point and the half-width of its square.
struct SpawnPost
{
    core::Vec3 position{0.0f};
    int radius = 0;
};

/// A stationary shooter on a pavement corner.
struct ShooterPost
{
    core::Vec3 position{0.0f};
    float yawDeg = 0.0f;
};

/// A failure volume: a box by its centre and full size.
struct FailureVolume
{
    core::Vec3 centre{0.0f};
    core::Vec3 size{1.0f};
};

/// How far a driving enemy goes before it turns about, metres; every driving post has this much street ahead.
inline constexpr float kEnemyDriveDistance = 30.0f;

std::span<const EnemyPost> EnemyPosts();
std::span<const SpawnPost> SpawnPosts();
std::span<const ShooterPost> ShooterPosts();
std::span<const FailureVolume> FailureVolumes();

/// The post of enemy `index` of level `levelIndex`: each level starts its round of the posts at its own place.
const EnemyPost& EnemyPostFor(int levelIndex, int index);

} // namespace sf::scenes
