// A mesh read straight off the tops of solid boxes walks where the voxelised one does: a small town of boxes (ground
// on both sides of a channel, a raised pavement with a post on it, a building, a deck over the channel, a ramp with a
// drop at its high end), built both ways over several tiles, compared point by point and path by path.

#include "engine/nav/nav_mesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>

namespace sf::nav
{
namespace
{

constexpr float kPostX = 10.0f;
constexpr float kPostZ = 5.0f;
constexpr float kKerb = 0.25f;
constexpr float kChannelWest = 22.0f;
constexpr float kChannelEast = 28.0f;
constexpr float kDeckHalfWidth = 3.0f;
constexpr float kRampRise = 1.2f;

// Boxes given by their lower and upper corners, square to the axes.
void AddBlock(NavGeometry& geometry, const core::Vec3& low, const core::Vec3& high)
{
    geometry.AddBox(core::Mat4(1.0f), (low + high) * 0.5f, (high - low) * 0.5f);
}

NavGeometry Town()
{
    NavGeometry geometry;
    AddBlock(geometry, {-30.0f, -1.0f, -30.0f}, {kChannelWest, 0.0f, 30.0f});
    AddBlock(geometry, {kChannelEast, -1.0f, -30.0f}, {40.0f, 0.0f, 30.0f});
    // The channel's bed, below the walkable heights.
    AddBlock(geometry, {kChannelWest, -7.0f, -30.0f}, {kChannelEast, -6.0f, 30.0f});
    AddBlock(geometry, {5.0f, 0.0f, -10.0f}, {15.0f, kKerb, 10.0f});
    AddBlock(geometry, {kPostX - 0.1f, kKerb, kPostZ - 0.1f}, {kPostX + 0.1f, 3.0f, kPostZ + 0.1f});
    AddBlock(geometry, {-15.0f, 0.0f, -10.0f}, {-5.0f, 12.0f, 0.0f});
    AddBlock(geometry, {kChannelWest - 1.0f, -0.6f, -kDeckHalfWidth}, {kChannelEast + 1.0f, 0.0f, kDeckHalfWidth});
    // A ramp 8 m long rising along +X to 1.2 m: a slab pitched about Z.
    const float length = std::hypot(8.0f, kRampRise);
    const float pitch = std::atan2(kRampRise, 8.0f);
    const core::Mat4 ramp = glm::rotate(glm::translate(core::Mat4(1.0f), {-16.0f, kRampRise * 0.5f, 15.0f}), pitch,
                                        core::Vec3(0.0f, 0.0f, 1.0f));
    geometry.AddBox(ramp, {0.0f, -0.15f, 0.0f}, {length * 0.5f, 0.15f, 3.0f});
    return geometry;
}

NavMeshDesc TownDesc(NavSurfaceSource source)
{
    NavMeshDesc desc;
    desc.cellSize = 0.5f;
    desc.cellHeight = 0.1f;
    desc.tileSizeCells = 32; // 16 m tiles: paths cross tile edges
    desc.walkableMinY = -1.0f;
    desc.walkableMaxY = 8.0f;
    desc.source = source;
    return desc;
}

NavMesh BuildTown(NavSurfaceSource source)
{
    Result<NavMesh> mesh = NavMesh::Build(Town(), TownDesc(source));
    EXPECT_TRUE(mesh.IsOk()) << mesh.GetError().message;
    return std::move(mesh.Value());
}

// The mesh's point over `point`, when there is one within a few centimetres across and half a metre up or down.
std::optional<core::Vec3> Over(const NavMesh& mesh, const core::Vec3& point)
{
    const std::optional<core::Vec3> nearest = mesh.FindNearestPoint(point, 0.5f);
    if (!nearest || std::hypot(nearest->x - point.x, nearest->z - point.z) > 0.05f)
    {
        return std::nullopt;
    }
    return nearest;
}

struct Sample
{
    const char* name;
    core::Vec3 point;
    bool walkable;
};

const Sample kSamples[] = {
    {"ground", {0.0f, 0.0f, 5.0f}, true},
    {"ground across a tile edge", {2.0f, 0.0f, 18.0f}, true},
    {"pavement", {8.0f, kKerb, -5.0f}, true},
    {"next to the post", {kPostX + 0.35f, kKerb, kPostZ}, false},
    {"a stride from the post", {kPostX + 1.5f, kKerb, kPostZ}, true},
    {"inside the building", {-10.0f, 0.0f, -5.0f}, false},
    {"on the building's roof", {-10.0f, 12.0f, -5.0f}, false},
    {"against the building's wall", {-4.8f, 0.0f, -5.0f}, false},
    {"in the channel", {25.0f, -6.0f, 10.0f}, false},
    {"at the channel's edge", {kChannelWest - 0.2f, 0.0f, 10.0f}, false},
    {"on the deck over the channel", {25.0f, 0.0f, 0.0f}, true},
    {"at the deck's side", {25.0f, 0.0f, kDeckHalfWidth - 0.2f}, false},
    {"across the channel", {34.0f, 0.0f, 10.0f}, true},
    {"halfway up the ramp", {-16.0f, kRampRise * 0.5f, 15.0f}, true},
    {"on the ramp's high end", {-12.8f, kRampRise * 0.9f, 15.0f}, true},
    {"under the ramp's high end", {-12.1f, 0.0f, 15.0f}, false},
};

// Both meshes are walkable exactly at the walkable samples, the one from the tops at the surface's own height.
void ExpectWalkableAtTheSamples(const NavMesh& voxels, const NavMesh& tops, std::span<const Sample> samples)
{
    for (const Sample& sample : samples)
    {
        SCOPED_TRACE(sample.name);
        const std::optional<core::Vec3> fromVoxels = Over(voxels, sample.point);
        const std::optional<core::Vec3> fromTops = Over(tops, sample.point);
        EXPECT_EQ(fromVoxels.has_value(), sample.walkable) << "voxels";
        EXPECT_EQ(fromTops.has_value(), sample.walkable) << "solid tops";
        if (fromTops)
        {
            EXPECT_NEAR(fromTops->y, sample.point.y, 0.05f) << "the tops give the surface's own height";
        }
    }
}

TEST(SolidTops, WalkableWhereTheVoxelsAreAtEverySample)
{
    const NavMesh voxels = BuildTown(NavSurfaceSource::Voxels);
    const NavMesh tops = BuildTown(NavSurfaceSource::SolidTops);
    EXPECT_GT(tops.GetTileCount(), 4);
    ExpectWalkableAtTheSamples(voxels, tops, kSamples);
}

// Open ground over three tiles by two (16 m each, the tile edges at x = 16 and 32 and z = 16) with what cuts its
// rows into runs: a pavement whose side lies on a tile edge, another ending a cell short of one, and posts standing
// alone on the ground, one square to the grid, one turned about the vertical and one round.
constexpr float kYardPostZ = 22.0f;
constexpr float kSquarePostX = 8.0f;
constexpr float kTurnedPostX = 40.0f;
constexpr float kRoundPostX = 24.0f;

NavGeometry Yard()
{
    NavGeometry geometry;
    AddBlock(geometry, {0.0f, -1.0f, 0.0f}, {48.0f, 0.0f, 32.0f});
    AddBlock(geometry, {4.0f, 0.0f, 4.0f}, {15.9f, kKerb, 12.0f});
    AddBlock(geometry, {20.0f, 0.0f, 4.0f}, {31.4f, kKerb, 12.0f});
    AddBlock(geometry, {kSquarePostX - 0.1f, 0.0f, kYardPostZ - 0.1f}, {kSquarePostX + 0.1f, 3.0f, kYardPostZ + 0.1f});
    const core::Mat4 turned = glm::rotate(glm::translate(core::Mat4(1.0f), {kTurnedPostX, 1.5f, kYardPostZ}),
                                          0.25f * core::kPi, core::Vec3(0.0f, 1.0f, 0.0f));
    geometry.AddBox(turned, core::Vec3(0.0f), {0.5f, 1.5f, 0.5f});
    geometry.AddCapsule({kRoundPostX, 0.0f, kYardPostZ}, {kRoundPostX, 3.0f, kYardPostZ}, 0.4f);
    return geometry;
}

const Sample kYardSamples[] = {
    {"on the pavement at a tile edge", {15.7f, kKerb, 8.0f}, true},
    {"on the ground past that edge", {16.3f, 0.0f, 8.0f}, true},
    {"on the pavement ending short of an edge", {31.2f, kKerb, 8.0f}, true},
    {"on the ground between it and the edge", {31.8f, 0.0f, 8.0f}, true},
    {"on the ground past the edge", {32.3f, 0.0f, 8.0f}, true},
    {"next to the square post", {kSquarePostX + 0.35f, 0.0f, kYardPostZ}, false},
    {"a stride from the square post", {kSquarePostX + 1.6f, 0.0f, kYardPostZ}, true},
    {"at the turned post", {kTurnedPostX + 0.1f, 0.0f, kYardPostZ}, false},
    {"a stride from the turned post", {kTurnedPostX + 2.0f, 0.0f, kYardPostZ}, true},
    {"at the round post", {kRoundPostX + 0.1f, 0.0f, kYardPostZ}, false},
    {"a stride from the round post", {kRoundPostX + 2.0f, 0.0f, kYardPostZ}, true},
    {"the posts' row before them", {2.0f, 0.0f, kYardPostZ}, true},
    {"the posts' row after them", {46.0f, 0.0f, kYardPostZ}, true},
};

TEST(SolidTops, RunsOfOpenGroundEndAtTheTileEdgesAndTheirPosts)
{
    const Result<NavMesh> voxels = NavMesh::Build(Yard(), TownDesc(NavSurfaceSource::Voxels));
    const Result<NavMesh> tops = NavMesh::Build(Yard(), TownDesc(NavSurfaceSource::SolidTops));
    ASSERT_TRUE(voxels.IsOk()) << voxels.GetError().message;
    ASSERT_TRUE(tops.IsOk()) << tops.GetError().message;
    EXPECT_EQ(tops.Value().GetTileCount(), 6);
    ExpectWalkableAtTheSamples(voxels.Value(), tops.Value(), kYardSamples);
    // Along the posts' row a path goes round each of them.
    const NavPath path = tops.Value().FindPath({2.0f, 0.0f, kYardPostZ}, {46.0f, 0.0f, kYardPostZ});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_GE(path.corners.size(), 5U);
}

TEST(SolidTops, PathsJoinTheSamePlacesAsTheVoxelsDo)
{
    const NavMesh voxels = BuildTown(NavSurfaceSource::Voxels);
    const NavMesh tops = BuildTown(NavSurfaceSource::SolidTops);
    const core::Vec3 start = kSamples[0].point;
    for (const Sample& sample : kSamples)
    {
        if (!sample.walkable)
        {
            continue;
        }
        SCOPED_TRACE(sample.name);
        for (const NavMesh* mesh : {&voxels, &tops})
        {
            const NavPath path = mesh->FindPath(start, sample.point);
            EXPECT_EQ(path.status, NavPathStatus::Complete) << (mesh == &tops ? "solid tops" : "voxels");
            // The channel is crossed on the deck only.
            for (const core::Vec3& corner : path.corners)
            {
                if (corner.x > kChannelWest && corner.x < kChannelEast)
                {
                    EXPECT_LT(std::abs(corner.z), kDeckHalfWidth);
                }
            }
        }
    }
    // The roof of the building and the channel's bed are no part of the walkable ground.
    EXPECT_NE(tops.FindPath(start, {-10.0f, 12.0f, -5.0f}, 0.5f).status, NavPathStatus::Complete);
    EXPECT_NE(tops.FindPath(start, {25.0f, -6.0f, 10.0f}, 0.5f).status, NavPathStatus::Complete);
}

TEST(SolidTops, APathRoundThePostKeepsTheAgentsRadius)
{
    // One cell of radius, and several (where the distance steps of the erosion count).
    for (const float radius : {0.5f, 1.2f})
    {
        SCOPED_TRACE("radius " + std::to_string(radius));
        NavMeshDesc desc = TownDesc(NavSurfaceSource::SolidTops);
        desc.agentRadius = radius;
        const Result<NavMesh> tops = NavMesh::Build(Town(), desc);
        ASSERT_TRUE(tops.IsOk()) << tops.GetError().message;
        const NavPath path =
            tops.Value().FindPath({kPostX - 3.0f, kKerb, kPostZ}, {kPostX + 3.0f, kKerb, kPostZ}, 0.5f);
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        ASSERT_GT(path.corners.size(), 2U) << "goes round, not through";
        for (std::size_t i = 1; i < path.corners.size(); ++i)
        {
            for (int step = 0; step <= 100; ++step)
            {
                const core::Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], static_cast<float>(step) / 100.0f);
                EXPECT_GE(std::max(std::abs(p.x - kPostX), std::abs(p.z - kPostZ)), 0.1f + radius - 0.01f)
                    << p.x << ", " << p.z;
            }
        }
        // Nor does it keep further off than the radius in whole cells and one cell more.
        const auto widest = std::max_element(path.corners.begin(), path.corners.end(),
                                             [](const core::Vec3& a, const core::Vec3& b)
                                             { return std::abs(a.z - kPostZ) < std::abs(b.z - kPostZ); });
        const float cells = std::ceil(radius / desc.cellSize) * desc.cellSize;
        EXPECT_LT(std::abs(widest->z - kPostZ), 0.1f + cells + desc.cellSize + 0.01f);
    }
}

TEST(SolidTops, GeometryWithoutWalkableTopsFailsAsTheVoxelsDo)
{
    NavGeometry wall;
    AddBlock(wall, {-5.0f, 0.0f, -5.0f}, {5.0f, 20.0f, 5.0f});
    for (const NavSurfaceSource source : {NavSurfaceSource::Voxels, NavSurfaceSource::SolidTops})
    {
        const Result<NavMesh> mesh = NavMesh::Build(wall, TownDesc(source));
        ASSERT_FALSE(mesh.IsOk());
        EXPECT_NE(mesh.GetError().message.find("no walkable surface"), std::string::npos) << mesh.GetError().message;
    }
}

} // namespace
} // namespace sf::nav
