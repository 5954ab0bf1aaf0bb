#include "scenes/mission_placement.h"

#include "scenes/city_world.h"

#include <array>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// Lanes of today's grid: street centre lines at -112, -56, 0, 56 and 112, plus 3.5 m.
constexpr std::array kEnemyPosts = {
    EnemyPost{Vec3(70.0f, 0.0f, 59.5f), 90.0f, true},    EnemyPost{Vec3(59.5f, 0.0f, -80.0f), 0.0f, false},
    EnemyPost{Vec3(-90.0f, 0.0f, -52.5f), 90.0f, true},  EnemyPost{Vec3(-52.5f, 0.0f, 100.0f), 0.0f, true},
    EnemyPost{Vec3(115.5f, 0.0f, 40.0f), 0.0f, false},   EnemyPost{Vec3(-120.0f, 0.0f, 115.5f), 90.0f, false},
    EnemyPost{Vec3(3.5f, 0.0f, 130.0f), 180.0f, true},   EnemyPost{Vec3(100.0f, 0.0f, -108.5f), 270.0f, true},
    EnemyPost{Vec3(-108.5f, 0.0f, -30.0f), 0.0f, false}, EnemyPost{Vec3(40.0f, 0.0f, -52.5f), 90.0f, false},
    EnemyPost{Vec3(-52.5f, 0.0f, -120.0f), 0.0f, true},  EnemyPost{Vec3(130.0f, 0.0f, 3.5f), 270.0f, false},
};

constexpr std::array kSpawnPosts = {
    SpawnPost{Vec3(-52.5f, 0.0f, -52.5f), 6},
    SpawnPost{Vec3(59.5f, 0.0f, 115.5f), 6},
};

// On the pavements beside two crossings, clear of the lanes.
constexpr std::array kShooterPosts = {
    ShooterPost{Vec3(-62.0f, 0.0f, 66.0f), 135.0f},
    ShooterPost{Vec3(66.0f, 0.0f, -62.0f), 315.0f},
};

// Four slabs just outside the city on every side, tall enough that a flying form cannot pass over them.
constexpr float kEdgeDepth = 20.0f;
constexpr float kEdgeHeight = 400.0f;
constexpr float kEdgeOffset = kCityHalfSize + kEdgeDepth * 0.5f + 2.0f;
constexpr float kEdgeLength = 2.0f * (kCityHalfSize + kEdgeDepth + 2.0f);
constexpr std::array kFailureVolumes = {
    FailureVolume{Vec3(kEdgeOffset, 0.0f, 0.0f), Vec3(kEdgeDepth, kEdgeHeight, kEdgeLength)},
    FailureVolume{Vec3(-kEdgeOffset, 0.0f, 0.0f), Vec3(kEdgeDepth, kEdgeHeight, kEdgeLength)},
    FailureVolume{Vec3(0.0f, 0.0f, kEdgeOffset), Vec3(kEdgeLength, kEdgeHeight, kEdgeDepth)},
    FailureVolume{Vec3(0.0f, 0.0f, -kEdgeOffset), Vec3(kEdgeLength, kEdgeHeight, kEdgeDepth)},
};

} // namespace

std::span<const EnemyPost> EnemyPosts()
{
    return kEnemyPosts;
}

std::span<const SpawnPost> SpawnPosts()
{
    return kSpawnPosts;
}

std::span<const ShooterPost> ShooterPosts()
{
    return kShooterPosts;
}

std::span<const FailureVolume> FailureVolumes()
{
    return kFailureVolumes;
}

const EnemyPost& EnemyPostFor(int levelIndex, int index)
{
    constexpr int kStride = 5;
    const int count = static_cast<int>(kEnemyPosts.size());
    const int slot = ((levelIndex * kStride + index) % count + count) % count;
    return kEnemyPosts[static_cast<size_t>(slot)];
}

} // namespace sf::scenes
