#pragma once
// Where the mission's content stands in "The City 1", on the road grid of city_layout.h (streets every 56 m, their
// right-hand lanes 3 m off the street's centre line): the posts of the enemies (each level takes its enemies from the
// posts in turn, starting at a different post), the spawn points and the stationary shooters, laid out with the
// droids' posts round the start the level's `env` chose (see start_site.h), and the failure volumes along the city's
// edge. The posts are designed as offsets from a start crossing; moving the city's streets means moving these entries
// and nothing else. Any thread; metres.

#include "engine/core/math.h"
#include "scenes/dev/droid_kit.h"

#include <span>
#include <vector>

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
/// Stationary shooters in every level.
inline constexpr int kShooterCount = 2;

/// Everything of the mission laid out round one start.
struct MissionSite
{
    core::Vec3 start{0.0f};
    std::vector<dev::DroidPost> droids;
    std::vector<EnemyPost> enemies; ///< The twelve posts the levels take their enemies from.
    std::vector<SpawnPost> spawns;
    std::vector<ShooterPost> shooters; ///< kShooterCount of them.
};

/// The mission round the start crossing `start`: the droids' posts (city_droids.h) first, then the enemies' posts
/// clear of them and of one another along the streets they drive, the spawn points clear of both, and the shooters
/// on pavement corners of crossings of their own.
MissionSite MissionSiteAt(const core::Vec3& start);
/// The slabs just past the city's edge streets, wherever the level starts.
std::span<const FailureVolume> FailureVolumes();

/// The post of enemy `index` of level `levelIndex` among `posts` (not empty): each level starts its round of the
/// posts at its own place.
const EnemyPost& EnemyPostFor(std::span<const EnemyPost> posts, int levelIndex, int index);

} // namespace sf::scenes
