#include "scenes/mission_placement.h"

#include "scenes/city_layout.h"

#include <array>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// Lanes of the grid near the start crossing: street centre lines at -112, -56, 0, 56 and 112, plus 3 m.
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

// On the pavements beside two crossings, clear of the lanes.
constexpr std::array kShooterPosts = {
    ShooterPost{Vec3(-66.0f, 0.0f, 66.0f), 135.0f},
    ShooterPost{Vec3(66.0f, 0.0f, -66.0f), 315.0f},
};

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
