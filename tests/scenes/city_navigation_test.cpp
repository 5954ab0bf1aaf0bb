// The city's navigation mesh, read off the tops of its boxes, against the one Recast voxelises from the same colliders:
// walkable at the same places of the plan (streets, pavements, a bridge's deck and ramp, a park's ramp; not inside a
// building, on its roof, in the river or against a lamp post), and the same places joined by paths.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/static_geometry.h"
#include "scenes/city_layout.h"
#include "scenes/city_world.h"
#include "scenes/the_city_1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

// Asks two navigation meshes, built from one gathering of the city's static geometry, the same
// questions at a fixed list of points. The fixture builds both once, one for each surface source,
// and keeps them in statics that the tests only read. Samples derives the points from the layout,
// each with its expected answer, and Over turns a nearest-point query into a yes or no. One test
// compares walkability point by point, the other asks for paths between the walkable points. A
// sample's name is more than a label: the first test searches it for "ramp" to decide whether to
// check the height.
struct Sample
{
    std::string name;
    core::Vec3 point;
    bool walkable;
};

// A point of the plan at least `clearance` metres from every building, lamp, tree, parked car and ramp, at the kerb's
// height off the road: somewhere on a pavement.
core::Vec3 ClearPavementPoint(const CityLayout& layout, float clearance)
{
    // Distances here are taken across the plan only, so heights never matter until the ground test
    // at the end.
    const auto clear = [&](const core::Vec3& p)
    {
        const auto near = [&](const core::Vec3& q) { return std::hypot(p.x - q.x, p.z - q.z) < clearance; };
        for (const CityLamp& lamp : layout.lamps)
        {
            if (near(lamp.foot))
            {
                return false;
            }
        }
        for (const core::Vec3& tree : layout.trees)
        {
            if (near(tree))
            {
                return false;
            }
        }
        // The distance runs to the car's position, so 2.5 m more is kept for its body: with a
        // clearance of 2.5 m the point stays 5 m away.
        for (const CityParkedCar& car : layout.parkedCars)
        {
            if (std::hypot(p.x - car.position.x, p.z - car.position.z) < clearance + 2.5f)
            {
                return false;
            }
        }
        // Adding the ramp's whole length to the distance from its foot covers it whichever way it
        // climbs, so its heading need not be looked at.
        for (const CityRamp& ramp : layout.ramps)
        {
            if (std::hypot(p.x - ramp.foot.x, p.z - ramp.foot.z) < clearance + ramp.length)
            {
                return false;
            }
        }
        // The height may be missing, so it is tested before it is read.
        const std::optional<float> ground = layout.GroundHeight(p);
        return ground && std::abs(*ground - kKerbHeight) < 0.01f && !layout.IsOnRoad(p) &&
               !layout.IsInsideBuilding(p, clearance);
    };
    // The scan follows a slanted line, from (10, 8) in half-metre steps, so that it crosses
    // streets of both directions. The first clear point wins, which gives the same point for the
    // same plan.
    for (float x = 10.0f; x < 200.0f; x += 0.5f)
    {
        const core::Vec3 p(x, kKerbHeight, x * 0.5f + 3.0f);
        if (clear(p))
        {
            return p;
        }
    }
    // The failure is recorded without stopping the test; the default point only lets the caller
    // carry on.
    ADD_FAILURE() << "no clear pavement in the plan";
    return {};
}

// Needs at least one building, lamp and ramp in the layout, because the first of each is taken
// without a check.
std::vector<Sample> Samples(const CityLayout& layout)
{
    const CityRiver& river = layout.river;
    const float middle = (river.westX + river.eastX) * 0.5f;
    // The bridge of the street through the middle crossing.
    const float bridgeZ = 0.0f;
    // The two bridge samples lie on the street at z = 0, so they mean something only if street 0
    // has a bridge.
    EXPECT_NE(std::find(layout.bridges.begin(), layout.bridges.end(), 0), layout.bridges.end());
    // Climbs from the lowest street index to the first one that is not in the list of bridges.
    int open = -kStreetsPerSide;
    while (std::find(layout.bridges.begin(), layout.bridges.end(), open) != layout.bridges.end())
    {
        ++open;
    }
    // Half a block beyond that street's line, so the river sample lies midway between two street
    // lines, clear of any deck. Index -2, for example, gives z = -1.5 blocks.
    const float openZ = static_cast<float>(open) * kBlockPitch + kBlockPitch * 0.5f;
    const CityBox& building = layout.buildings.front().box;
    const CityLamp& lamp = layout.lamps.front();
    const CityRamp& ramp = layout.ramps.front();
    // The unit vector up the slope: a heading of 0 points along +z, one of 90 along +x.
    const core::Vec3 up(std::sin(glm::radians(ramp.headingDeg)), 0.0f, std::cos(glm::radians(ramp.headingDeg)));
    const float rampX = river.westX + river.bridgeRamp * 0.5f;
    return {
        {"the middle crossing", layout.nodes[static_cast<std::size_t>(CityLayout::NodeIndex(0, 0))].position, true},
        {"a street between crossings", {kBlockPitch * 0.5f, 0.0f, 0.0f}, true},
        {"a pavement", ClearPavementPoint(layout, 2.5f), true},
        {"inside a building", building.centre, false},
        {"on a building's roof", building.centre + core::Vec3(0.0f, building.size.y, 0.0f), false},
        {"in the river", {middle, river.waterY, openZ}, false},
        {"on a bridge's level middle", {middle, river.DeckHeight(middle), bridgeZ}, true},
        {"halfway up a bridge's ramp", {rampX, river.DeckHeight(rampX), bridgeZ}, true},
        {"halfway up a park's ramp", ramp.foot + up * (ramp.length * 0.5f) + core::Vec3(0.0f, ramp.height * 0.5f, 0.0f),
         true},
        {"against a lamp post", lamp.foot + core::Vec3(0.0f, kKerbHeight, 0.4f), false},
    };
}

// The mesh's point over `point` (within a few centimetres across, `reach` metres up or down), if any.
std::optional<core::Vec3> Over(const nav::NavMesh& mesh, const core::Vec3& point, float reach)
{
    // The nearest point may lie well to the side: for a place inside a building it can be the
    // pavement outside. Rejecting anything over 5 cm across leaves only mesh directly above or
    // below.
    const std::optional<core::Vec3> nearest = mesh.FindNearestPoint(point, reach);
    if (!nearest || std::hypot(nearest->x - point.x, nearest->z - point.z) > 0.05f)
    {
        return std::nullopt;
    }
    return nearest;
}

class CityNavigation : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        core::Engine engine;
        modules::ModulesDesc desc;
        // The scene would otherwise build a mesh of its own on activation; here both are built by
        // hand below.
        desc.navigation.buildOnSceneActivated = false;
        modules::InstallEngineModules(engine, desc);
        RegisterTheCity1(engine);
        // A failed assertion leaves only this function and the tests still run, which is why each
        // test first asserts that both meshes exist.
        ASSERT_TRUE(engine.LoadSceneNow(kTheCity1));
        const auto* settings = engine.GetActiveScene().FindObjectOfType<nav::NavMeshSettings>();
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(settings->desc.source, nav::NavSurfaceSource::SolidTops) << "the city reads its boxes' tops";
        // Gathered once, so any difference between the meshes comes from the source and not from
        // the input.
        const nav::NavGeometry geometry = nav::GatherStaticGeometry(engine.GetActiveScene());
        for (const nav::NavSurfaceSource source : {nav::NavSurfaceSource::Voxels, nav::NavSurfaceSource::SolidTops})
        {
            // A copy of the scene's own settings with only the source changed, so both meshes
            // share every other setting.
            nav::NavMeshDesc mesh = settings->desc;
            mesh.source = source;
            Result<nav::NavMesh> built = nav::NavMesh::Build(geometry, mesh);
            ASSERT_TRUE(built.IsOk()) << built.GetError().message;
            (source == nav::NavSurfaceSource::Voxels ? s_voxels : s_tops).emplace(std::move(built.Value()));
        }
    }

    static void TearDownTestSuite()
    {
        s_voxels.reset();
        s_tops.reset();
    }

    static std::optional<nav::NavMesh> s_voxels;
    static std::optional<nav::NavMesh> s_tops;
};

std::optional<nav::NavMesh> CityNavigation::s_voxels;
std::optional<nav::NavMesh> CityNavigation::s_tops;

TEST_F(CityNavigation, WalkableWhereTheVoxelsAreAtEverySampleOfThePlan)
{
    ASSERT_TRUE(s_voxels && s_tops);
    for (const Sample& sample : Samples(GetCityLayout()))
    {
        SCOPED_TRACE(sample.name + " at " + std::to_string(sample.point.x) + ", " + std::to_string(sample.point.z));
        // The voxels' polygons take their heights from corners and sparse samples: over a bridge's deck they lie more
        // than a metre below it.
        EXPECT_EQ(Over(*s_voxels, sample.point, 1.5f).has_value(), sample.walkable) << "voxels";
        const std::optional<core::Vec3> top = Over(*s_tops, sample.point, 1.0f);
        EXPECT_EQ(top.has_value(), sample.walkable) << "solid tops";
        // Two samples have "ramp" in their names and skip the height check, as do the places where
        // no mesh was found.
        if (top && sample.name.find("ramp") == std::string::npos)
        {
            EXPECT_NEAR(top->y, sample.point.y, 0.05f) << "the height of the surface itself";
        }
    }
}

TEST_F(CityNavigation, PathsJoinTheWalkableSamplesInBothMeshes)
{
    ASSERT_TRUE(s_voxels && s_tops);
    const std::vector<Sample> samples = Samples(GetCityLayout());
    for (const Sample& from : samples)
    {
        for (const Sample& to : samples)
        {
            // Both loops walk the same vector, so comparing addresses is enough to leave out a
            // sample paired with itself. The six walkable samples give 30 ordered pairs, and each
            // route is asked for in both directions.
            if (!from.walkable || !to.walkable || &from == &to)
            {
                continue;
            }
            SCOPED_TRACE(from.name + " to " + to.name);
            EXPECT_EQ(s_voxels->FindPath(from.point, to.point).status, nav::NavPathStatus::Complete) << "voxels";
            const nav::NavPath path = s_tops->FindPath(from.point, to.point);
            EXPECT_EQ(path.status, nav::NavPathStatus::Complete) << "solid tops";
            // The corners are held against the plan's river and not against the mesh, so a mesh
            // laid over water could not vouch for itself.
            for (const core::Vec3& corner : path.corners)
            {
                EXPECT_FALSE(GetCityLayout().IsInWater(corner)) << corner.x << ", " << corner.z;
            }
        }
    }
}

} // namespace
} // namespace sf::scenes
