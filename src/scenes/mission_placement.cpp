#include "scenes/mission_placement.h"

#include "scenes/city_droids.h"
#include "scenes/city_layout.h"
#include "scenes/city_world.h"
#include "scenes/start_site.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// Lanes of the grid near the start crossing: street centre lines at -112, -56, 0, 56 and 112 off the start, plus 3 m.
constexpr std::array kEnemyPosts = {
    EnemyPost{Vec3(70.0f, 0.0f, 59.0f), 90.0f, true},    EnemyPost{Vec3(59.0f, 0.0f, -80.0f), 0.0f, false},
    EnemyPost{Vec3(-90.0f, 0.0f, -53.0f), 90.0f, true},  EnemyPost{Vec3(-53.0f, 0.0f, 100.0f), 0.0f, true},
    EnemyPost{Vec3(115.0f, 0.0f, 40.0f), 0.0f, false},   EnemyPost{Vec3(-120.0f, 0.0f, 115.0f), 90.0f, false},
    EnemyPost{Vec3(3.0f, 0.0f, 130.0f), 180.0f, true},   EnemyPost{Vec3(100.0f, 0.0f, -109.0f), 270.0f, true},
    EnemyPost{Vec3(-109.0f, 0.0f, -30.0f), 0.0f, false}, EnemyPost{Vec3(40.0f, 0.0f, -53.0f), 90.0f, false},
    EnemyPost{Vec3(-53.0f, 0.0f, -120.0f), 0.0f, true},  EnemyPost{Vec3(130.0f, 0.0f, 3.0f), 270.0f, false},
};

constexpr std::array kSpawnPosts = {
    SpawnPost{Vec3(-53.0f, 0.0f, -53.0f), 6},
    SpawnPost{Vec3(59.0f, 0.0f, 115.0f), 6},
};

// On the pavement corners of two crossings, 10 m off the crossing's middle on both axes, facing into it.
struct ShooterSpot
{
    Vec3 crossing;
    Vec3 corner;
    float yawDeg = 0.0f;
};
constexpr std::array<ShooterSpot, kShooterCount> kShooterSpots = {
    ShooterSpot{Vec3(-56.0f, 0.0f, 56.0f), Vec3(-10.0f, 0.0f, 10.0f), 135.0f},
    ShooterSpot{Vec3(56.0f, 0.0f, -56.0f), Vec3(10.0f, 0.0f, -10.0f), 315.0f},
};

// Half the length of the longest enemy, a tank, and a little room; enemies keep a car's length apart, all the way
// along the streets they drive.
constexpr float kEnemyReach = 3.0f;
constexpr float kEnemyGap = 6.0f;
constexpr float kEnemyStep = 1.5f;
// A shooter's turret is 2.4 m across; two shooters never share a crossing.
constexpr float kShooterClearance = 1.3f;
constexpr float kShooterGap = 30.0f;

// Four slabs just past the edge streets' outer kerbs on every side, tall enough that a flying form cannot pass over
// them.
constexpr float kEdgeDepth = 20.0f;
constexpr float kEdgeHeight = 400.0f;
constexpr float kEdgeStart = kCityHalfSize + kRoadWidth * 0.5f + 3.0f;
constexpr float kEdgeOffset = kEdgeStart + kEdgeDepth * 0.5f;
constexpr float kEdgeLength = 2.0f * (kEdgeStart + kEdgeDepth);
constexpr std::array kFailureVolumes = {
    FailureVolume{Vec3(kEdgeOffset, 0.0f, 0.0f), Vec3(kEdgeDepth, kEdgeHeight, kEdgeLength)},
    FailureVolume{Vec3(-kEdgeOffset, 0.0f, 0.0f), Vec3(kEdgeDepth, kEdgeHeight, kEdgeLength)},
    FailureVolume{Vec3(0.0f, 0.0f, kEdgeOffset), Vec3(kEdgeLength, kEdgeHeight, kEdgeDepth)},
    FailureVolume{Vec3(0.0f, 0.0f, -kEdgeOffset), Vec3(kEdgeLength, kEdgeHeight, kEdgeDepth)},
};

Vec3 Heading(float yawDeg)
{
    return core::Rotate(core::Euler(0.0f, yawDeg, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
}

// The ground an enemy covers: its length and, for a driver, the whole street it drives.
std::vector<Vec3> EnemyFootprint(const SitePlacement& at, bool drives)
{
    const Vec3 heading = Heading(at.yawDeg);
    const float end = (drives ? kEnemyDriveDistance : 0.0f) + kEnemyReach;
    std::vector<Vec3> points;
    for (float along = -kEnemyReach; along <= end; along += kEnemyStep)
    {
        points.push_back(at.position + heading * along);
    }
    return points;
}

// The spawn point on the road, and the square it drops its raiders in on the ground.
bool SpawnFits(const Vec3& position, int radius)
{
    const CityLayout& layout = GetCityLayout();
    const auto half = static_cast<float>(radius);
    for (const Vec3 corner :
         {Vec3(-half, 0.0f, -half), Vec3(half, 0.0f, -half), Vec3(-half, 0.0f, half), Vec3(half, 0.0f, half)})
    {
        if (layout.CheckPlacement(position + corner) != PlacementFault::None)
        {
            return false;
        }
    }
    return IsClearRoad(position);
}

// On a pavement, off the road and clear of the walls.
bool ShooterFits(const Vec3& position)
{
    const CityLayout& layout = GetCityLayout();
    const Vec3 foot(position.x, 0.0f, position.z);
    return !layout.IsOnRoad(foot) && layout.CheckPlacement(foot) == PlacementFault::None &&
           !layout.IsInsideBuilding(foot, kShooterClearance);
}

// The enemies' posts, clear of what stands already and of one another along the streets they drive.
void PlaceEnemies(MissionSite& site, std::vector<Vec3>& taken)
{
    for (const EnemyPost& post : kEnemyPosts)
    {
        const auto fits = [&](const SitePlacement& at)
        {
            const std::vector<Vec3> footprint = EnemyFootprint(at, post.drives);
            return std::all_of(footprint.begin(), footprint.end(), IsClearRoad) &&
                   IsClearOf(taken, footprint, kEnemyGap);
        };
        const SitePlacement placed = PlaceAroundStart(site.start, post.position, post.yawDeg, fits);
        const std::vector<Vec3> footprint = EnemyFootprint(placed, post.drives);
        taken.insert(taken.end(), footprint.begin(), footprint.end());
        site.enemies.push_back({placed.position, placed.yawDeg, post.drives});
    }
}

// Raiders drop anywhere in a spawn point's square: it keeps clear of what stands already by a car's length.
void PlaceSpawns(MissionSite& site, std::vector<Vec3>& taken)
{
    for (const SpawnPost& post : kSpawnPosts)
    {
        const float clearance = static_cast<float>(post.radius) * std::numbers::sqrt2_v<float> + kEnemyGap;
        const auto fits = [&](const SitePlacement& at) {
            return SpawnFits(at.position, post.radius) && IsClearOf(taken, {&at.position, 1}, clearance);
        };
        const SitePlacement placed = PlaceAroundStart(site.start, post.position, 0.0f, fits);
        taken.push_back(placed.position);
        site.spawns.push_back({placed.position, post.radius});
    }
}

// Each shooter on a crossing round the start, on a corner of it with room.
void PlaceShooters(MissionSite& site)
{
    std::vector<Vec3> shooters;
    const auto fits = [&](const SitePlacement& at) {
        return ShooterFits(at.position) && IsClearOf(shooters, {&at.position, 1}, kShooterGap);
    };
    for (const ShooterSpot& spot : kShooterSpots)
    {
        const auto cornerOf = [&](const SitePlacement& crossing)
        { return PlaceAroundStart(crossing.position, TurnOffset(spot.corner, crossing.turn), crossing.yawDeg, fits); };
        const SitePlacement crossing = PlaceAroundStart(site.start, spot.crossing, spot.yawDeg,
                                                        [&](const SitePlacement& at) { return fits(cornerOf(at)); });
        const SitePlacement placed = cornerOf(crossing);
        shooters.push_back(placed.position);
        site.shooters.push_back({placed.position, placed.yawDeg});
    }
}

} // namespace

MissionSite MissionSiteAt(const Vec3& start)
{
    MissionSite site;
    site.start = start;
    site.droids = CityDroidPosts(start);
    std::vector<Vec3> taken;
    for (const dev::DroidPost& droid : site.droids)
    {
        taken.push_back(droid.position);
    }
    PlaceEnemies(site, taken);
    PlaceSpawns(site, taken);
    PlaceShooters(site);
    return site;
}

std::span<const FailureVolume> FailureVolumes()
{
    return kFailureVolumes;
}

const EnemyPost& EnemyPostFor(std::span<const EnemyPost> posts, int levelIndex, int index)
{
    constexpr int kStride = 5;
    const int count = static_cast<int>(posts.size());
    const int slot = ((levelIndex * kStride + index) % count + count) % count;
    return posts[static_cast<size_t>(slot)];
}

} // namespace sf::scenes
