// The buildings' outsides as the scene draws them: every wall is one layer (nothing drawn just in front of a facade,
// no hole in it), and nothing of a building is drawn on the ground under it or under its roof slab.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/asset_cache.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "scenes/city_layout.h"
#include "scenes/city_world.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// Checks the city's building geometry by loading the scene, turning its drawn meshes into
// world-space triangles and looking these up by the plane they lie in. DrawnTriangles gathers the
// triangles, AxisPlanes files those square to an axis, and Covers tells whether a sample point
// lies within one. The wall test counts the layers over a grid of points on each wall, while the
// roof and ground test looks for faces on two hidden planes of each building. The plane map points
// into the triangle vector, so that vector must stay alive and unchanged while the map is in use.
struct Triangle
{
    Vec3 a, b, c;
    // Unit length, taken from the edges a-b and a-c, so the order of the corners decides which way
    // the face looks.
    Vec3 normal;
};

/// Every triangle the scene of level `levelIndex` draws, in world space.
std::vector<Triangle> DrawnTriangles(int levelIndex)
{
    // The index is set before the load because the scene is built for that level, and put back to
    // 0 afterwards so that later tests in the same process don't inherit it.
    state::GlobalScripts::CurrLevelIndex = levelIndex;
    core::Engine engine;
    modules::InstallEngineModules(engine);
    RegisterTheCity1StartingAt(engine, 0);
    EXPECT_TRUE(engine.LoadSceneNow(kTheCity1));
    state::GlobalScripts::CurrLevelIndex = 0;
    const render::AssetCache& assets = engine.GetSubsystem<render::RenderSystem>()->GetAssets();
    // Corners are copied out by value, so the result stays valid after the local engine is gone.
    std::vector<Triangle> triangles;
    engine.GetActiveScene().ForEachObject(
        [&](core::GameObject& object)
        {
            const auto* renderer = object.GetComponent<render::MeshRenderer>();
            const render::Mesh* mesh = renderer != nullptr ? assets.GetMesh(renderer->GetMesh()) : nullptr;
            if (mesh == nullptr)
            {
                return true;
            }
            const core::Mat4 toWorld = object.GetTransform().GetLocalToWorldMatrix();
            const auto vertices = mesh->data.GetVertices();
            const auto indices = mesh->data.GetIndices();
            // Written as i + 2 < size, the test holds for an empty list, where size - 2 would wrap
            // round to a huge number. Leftover indices that make no full triangle are dropped: 7
            // indices give 2 triangles.
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
            {
                const auto at = [&](size_t k)
                { return Vec3(toWorld * core::Vec4(vertices[indices[k]].position, 1.0f)); };
                Triangle t{at(i), at(i + 1), at(i + 2), Vec3(0.0f)};
                const Vec3 cross = glm::cross(t.b - t.a, t.c - t.a);
                // The cross product's length is twice the triangle's area. One with almost no area
                // has no usable normal, and normalizing a zero vector would give NaN.
                if (glm::length(cross) > 1e-6f)
                {
                    t.normal = glm::normalize(cross);
                    triangles.push_back(t);
                }
            }
            return true;
        });
    return triangles;
}

/// Where a point lies against a triangle seen along `axis`: inside, outside, or on an edge (then it is not counted).
enum class Cover
{
    Inside,
    Outside,
    Edge,
};

Cover Covers(const Triangle& t, const Vec3& p, int axis)
{
    // The axis looked along is dropped and the other two become the flat coordinates: Z and Y for
    // axis 0, X and Z for axis 1, X and Y for axis 2.
    const int u = axis == 0 ? 2 : 0;
    const int v = axis == 1 ? 2 : 1;
    // Twice the signed area of from, to and p; the sign tells on which side of the edge p lies.
    // For corners (0,0), (4,0), (0,4) and the point (1,1) the three values are 4, 8 and 4, all of
    // one sign, so the point is inside. Reversed corners turn all three negative, which counts as
    // inside too.
    const auto edge = [&](const Vec3& from, const Vec3& to)
    { return (to[u] - from[u]) * (p[v] - from[v]) - (to[v] - from[v]) * (p[u] - from[u]); };
    const float e0 = edge(t.a, t.b);
    const float e1 = edge(t.b, t.c);
    const float e2 = edge(t.c, t.a);
    constexpr float kOnEdge = 1e-4f;
    const bool allPositive = e0 > kOnEdge && e1 > kOnEdge && e2 > kOnEdge;
    const bool allNegative = e0 < -kOnEdge && e1 < -kOnEdge && e2 < -kOnEdge;
    if (allPositive || allNegative)
    {
        return Cover::Inside;
    }
    const float low = std::min({e0, e1, e2});
    const float high = std::max({e0, e1, e2});
    // A near-zero value alone does not make an edge hit, as the point may lie on the edge's line
    // beyond its end. In the same triangle (2,0) gives 0, 8, 8 and is on the edge, while (5,0)
    // gives 0, -4, 20 and is outside.
    return (low > -kOnEdge || high < kOnEdge) ? Cover::Edge : Cover::Outside;
}

// Faces upright along X or Z and flat along Y, filed by their axis, the way they face and their plane (centimetres).
using PlaneKey = std::tuple<int, int, long>;

std::map<PlaneKey, std::vector<const Triangle*>> AxisPlanes(const std::vector<Triangle>& triangles)
{
    std::map<PlaneKey, std::vector<const Triangle*>> planes;
    for (const Triangle& t : triangles)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // The normal may lean by about 2.5 degrees, but the corners must also agree within a
            // millimetre, so a long, slightly tilted face is left out of the map.
            if (std::fabs(t.normal[axis]) > 0.999f && std::fabs(t.a[axis] - t.b[axis]) < 1e-3f &&
                std::fabs(t.a[axis] - t.c[axis]) < 1e-3f)
            {
                planes[{axis, t.normal[axis] > 0.0f ? 1 : -1, std::lround(t.a[axis] * 100.0f)}].push_back(&t);
            }
        }
    }
    return planes;
}

TEST(CityFacades, EveryWallIsOneLayerWithoutHoles)
{
    // At night, with the lit windows.
    const std::vector<Triangle> triangles = DrawnTriangles(10);
    const auto planes = AxisPlanes(triangles);
    const CityLayout& layout = GetCityLayout();
    ASSERT_GT(layout.buildings.size(), 50U);
    int samples = 0;
    int faults = 0;
    for (size_t i = 0; i < layout.buildings.size(); ++i)
    {
        const CityBox& box = layout.buildings[i].box;
        for (const int axis : {0, 2})
        {
            for (const int way : {-1, 1})
            {
                // The box's centre is its middle along X and Z but its foot along Y: heights below
                // run from centre.y up to centre.y + size.y.
                const float wall = box.centre[axis] + static_cast<float>(way) * box.size[axis] * 0.5f;
                // What faces out of the wall on its plane or up to a hand's breadth in front of it.
                std::vector<const Triangle*> layers;
                const long plane = std::lround(wall * 100.0f);
                for (long cm = plane - 1; cm <= plane + 10; ++cm)
                {
                    // For a wall facing the negative way the offsets are mirrored, so that the
                    // search still runs outwards. With the plane at -500, cm runs from -501 to
                    // -490 and the offset from -499 to -510: one centimetre behind the wall to ten
                    // in front.
                    const long offset = way > 0 ? cm : 2 * plane - cm;
                    if (const auto found = planes.find({axis, way, offset}); found != planes.end())
                    {
                        layers.insert(layers.end(), found->second.begin(), found->second.end());
                    }
                }
                const int along = 2 - axis;
                // A wall 10 m long and 3 m high gets 8 columns and 3 rows of points.
                for (float s = 0.31f; s < box.size[along]; s += 1.3f)
                {
                    for (float y = 0.27f; y < box.size.y; y += 1.1f)
                    {
                        Vec3 p = box.centre + Vec3(0.0f, y, 0.0f);
                        p[axis] = wall;
                        p[along] = box.centre[along] - box.size[along] * 0.5f + s;
                        int cover = 0;
                        bool onEdge = false;
                        for (const Triangle* t : layers)
                        {
                            const Cover c = Covers(*t, p, axis);
                            cover += c == Cover::Inside ? 1 : 0;
                            onEdge = onEdge || c == Cover::Edge;
                        }
                        // A point on the seam between two triangles is inside neither and would
                        // pass for a hole, so it is left out of the samples.
                        if (onEdge)
                        {
                            continue;
                        }
                        ++samples;
                        // Zero layers mean a hole and two or more mean something drawn over the
                        // wall. Each fault is counted, but the first five alone are described, to
                        // keep the output readable.
                        if (cover != 1 && ++faults <= 5)
                        {
                            ADD_FAILURE()
                                << "building " << i << ", wall " << (way > 0 ? "+" : "-") << "xyz"[axis] << " at ("
                                << p.x << ", " << p.y << ", " << p.z << ") is drawn " << cover << " times";
                        }
                    }
                }
            }
        }
    }
    // Without this floor the test would also pass if no point had been sampled.
    EXPECT_GT(samples, 10000);
    EXPECT_EQ(faults, 0) << "of " << samples << " points on the walls";
}

TEST(CityFacades, NothingOfABuildingIsDrawnOnTheGroundUnderItOrUnderItsRoof)
{
    const std::vector<Triangle> triangles = DrawnTriangles(0);
    const auto planes = AxisPlanes(triangles);
    int hidden = 0;
    for (const CityBuilding& building : GetCityLayout().buildings)
    {
        const CityBox& box = building.box;
        // Facing down onto the ground it stands on, or up into its roof slab.
        for (const auto& [way, height] : {std::pair(-1, box.centre.y), std::pair(1, box.centre.y + box.size.y)})
        {
            // The direction is part of the key, so ground that faces up at the building's foot is
            // not found by the search for faces looking down. Unlike the wall search, this one
            // looks at a single centimetre.
            const auto found = planes.find({1, way, std::lround(height * 100.0f)});
            if (found == planes.end())
            {
                continue;
            }
            for (const Triangle* t : found->second)
            {
                // The plane holds faces from the whole scene, including other buildings of the
                // same height, so a face counts here just when its middle falls within this
                // building's outline. For a box centred at x = 20 and 10 m wide that is between 15
                // and 25.
                const Vec3 middle = (t->a + t->b + t->c) / 3.0f;
                if (std::fabs(middle.x - box.centre.x) < box.size.x * 0.5f &&
                    std::fabs(middle.z - box.centre.z) < box.size.z * 0.5f && ++hidden <= 5)
                {
                    ADD_FAILURE() << "a face at (" << middle.x << ", " << middle.y << ", " << middle.z
                                  << ") is hidden by a building";
                }
            }
        }
    }
    EXPECT_EQ(hidden, 0);
}

} // namespace
} // namespace sf::scenes
