#include "engine/render/asset_cache.h"
#include "engine/render/frame_plan.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/null_backend.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sf::render
{
namespace
{

using core::Vec3;

/// A camera at `position` looking along +Z.
CameraView CameraAt(Vec3 position, float depth = 0.0f)
{
    CameraView c;
    c.cameraToWorld = PartMatrix(position);
    c.depth = depth;
    return c;
}

class FramePlanTest : public testing::Test
{
  protected:
    uint32_t AddBox(Vec3 position, uint32_t layer = 0, MaterialHandle material = {})
    {
        m_frame.draws.push_back({.mesh = m_box,
                                 .material = material.IsNull() ? m_opaque : material,
                                 .localToWorld = PartMatrix(position),
                                 .layer = layer});
        return static_cast<uint32_t>(m_frame.draws.size() - 1);
    }

    /// A row of boxes of side `size` along +Z, 20 m apart and 400 m long, merged into one mesh the way a district's
    /// furniture is (one box in the middle of every half cell).
    static MeshData PropRow(float size)
    {
        MeshData row;
        for (int i = 0; i < 20; ++i)
        {
            row.Append(MakeBox(Vec3(size)), PartMatrix(Vec3(20, 0, 10.0f + static_cast<float>(i) * 20.0f)),
                       core::Vec4(1.0f));
        }
        return row;
    }

    /// One draw per cell of `mesh`, drawn over `range`; returns the index of the first.
    uint32_t AddCells(MeshHandle mesh, const DetailRange& range)
    {
        const auto first = static_cast<uint32_t>(m_frame.draws.size());
        const SubMesh& sub = m_assets.GetMesh(mesh)->data.GetSubMeshes()[0];
        for (uint32_t c = sub.firstChunk; c < sub.firstChunk + sub.chunkCount; ++c)
        {
            m_frame.draws.push_back({.mesh = mesh, .chunk = c, .material = m_opaque, .detail = range});
        }
        return first;
    }

    static std::vector<uint32_t> Indices(const std::vector<PlannedDraw>& draws)
    {
        std::vector<uint32_t> out;
        for (const PlannedDraw& d : draws)
        {
            out.push_back(d.drawIndex);
        }
        return out;
    }

    AssetCache m_assets;
    MeshHandle m_box = m_assets.CreateMesh(MakeBox());
    MaterialHandle m_opaque = m_assets.CreateMaterial(Material());
    RenderFrame m_frame;
};

TEST_F(FramePlanTest, CamerasDrawByDepthAndHonourCullingMasks)
{
    m_frame.cameras.push_back(CameraAt(Vec3(0, 0, -10), 5.0f));
    m_frame.cameras.push_back(CameraAt(Vec3(0, 0, -10), -1.0f));
    m_frame.cameras.back().cullingMask = 1u << 3; // a minimap that only sees markers
    m_frame.cameras.back().viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    AddBox(Vec3(0), 0);
    const uint32_t marker = AddBox(Vec3(1, 0, 0), 3);

    NullBackend backend(1280, 720);
    backend.Draw(m_frame, m_assets);
    const FramePlan& plan = backend.GetLastPlan();
    ASSERT_EQ(plan.passes.size(), 2u);
    EXPECT_EQ(plan.passes[0].cameraIndex, 1u);
    EXPECT_EQ(Indices(plan.passes[0].opaque), std::vector<uint32_t>{marker});
    EXPECT_EQ(plan.passes[1].cameraIndex, 0u);
    EXPECT_EQ(Indices(plan.passes[1].opaque).size(), 2u);
    EXPECT_NEAR(plan.passes[0].aspect, 1280.0f / 720.0f, 1e-4f);
}

TEST_F(FramePlanTest, FrustumCullsAndSortsOpaqueFrontToBackBlendedBackToFront)
{
    m_frame.cameras.push_back(CameraAt(Vec3(0)));
    Material glass;
    glass.SetBlendMode(BlendMode::Alpha);
    const MaterialHandle blended = m_assets.CreateMaterial(glass);
    const uint32_t far = AddBox(Vec3(0, 0, 30));
    const uint32_t near = AddBox(Vec3(0, 0, 5));
    AddBox(Vec3(0, 0, -5)); // behind the camera
    const uint32_t glassNear = AddBox(Vec3(0, 1, 4), 0, blended);
    const uint32_t glassFar = AddBox(Vec3(0, 1, 20), 0, blended);
    AddBox(Vec3(0, 0, 2000)); // beyond the far plane

    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_EQ(plan.passes.size(), 1u);
    EXPECT_EQ(Indices(plan.passes[0].opaque), (std::vector<uint32_t>{near, far}));
    EXPECT_EQ(Indices(plan.passes[0].transparent), (std::vector<uint32_t>{glassFar, glassNear}));
}

TEST_F(FramePlanTest, FlatDrawsGoAfterWhatStandsOnThemFrontToBack)
{
    // A camera above a street: the ground under it is nearer than the wall ahead, yet drawn after it, so the wall
    // hides the ground behind it before that is shaded. A thin slab (a pavement) counts as flat, a low box not.
    m_frame.cameras.push_back(CameraAt(Vec3(0, 2, 0)));
    const MeshHandle ground = m_assets.CreateMesh(MakePlane(20.0f, 20.0f));
    const MeshHandle slab = m_assets.CreateMesh(MakeBox(Vec3(10.0f, 0.15f, 10.0f)));
    const MeshHandle step = m_assets.CreateMesh(MakeBox(Vec3(10.0f, 0.5f, 10.0f)));
    const uint32_t wall = AddBox(Vec3(0, 1, 40));
    const uint32_t farGround = static_cast<uint32_t>(m_frame.draws.size());
    m_frame.draws.push_back({.mesh = ground, .material = m_opaque, .localToWorld = PartMatrix(Vec3(0, 0, 30))});
    const uint32_t nearGround = static_cast<uint32_t>(m_frame.draws.size());
    m_frame.draws.push_back({.mesh = ground, .material = m_opaque, .localToWorld = PartMatrix(Vec3(0, 0, 5))});
    const uint32_t pavement = static_cast<uint32_t>(m_frame.draws.size());
    m_frame.draws.push_back({.mesh = slab, .material = m_opaque, .localToWorld = PartMatrix(Vec3(0, 0, 10))});
    const uint32_t lowBox = static_cast<uint32_t>(m_frame.draws.size());
    m_frame.draws.push_back({.mesh = step, .material = m_opaque, .localToWorld = PartMatrix(Vec3(0, 0, 20))});

    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_EQ(plan.passes.size(), 1u);
    EXPECT_EQ(Indices(plan.passes[0].opaque), (std::vector<uint32_t>{lowBox, wall, nearGround, pavement, farGround}));
}

TEST_F(FramePlanTest, PixelLightCountKeepsTheStrongestLightsThatReach)
{
    m_frame.cameras.push_back(CameraAt(Vec3(0, 0, -10)));
    AddBox(Vec3(0));
    m_frame.settings.pixelLightCount = 3;
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(2, 0, 0), .intensity = 1.0f, .range = 5});
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(50, 0, 0), .intensity = 9.0f, .range = 5});
    m_frame.lights.push_back({.type = LightType::Directional, .intensity = 0.2f});
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(0, 2, 0), .intensity = 3.0f, .range = 5});
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(0, 0, 3), .intensity = 0.5f, .range = 5});
    m_frame.lights.push_back(
        {.type = LightType::Point, .position = Vec3(1, 1, 1), .intensity = 5.0f, .range = 5, .cullingMask = 1u << 7});

    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_EQ(plan.passes[0].opaque.size(), 1u);
    const PlannedDraw& d = plan.passes[0].opaque[0];
    // The directional light always wins; then the strongest point lights in range; the far one and the one
    // masked to another layer never count.
    ASSERT_EQ(d.lightCount, 3);
    EXPECT_EQ(d.lights[0], 2);
    EXPECT_EQ(d.lights[1], 3);
    EXPECT_EQ(d.lights[2], 0);

    m_frame.settings.pixelLightCount = 20;
    EXPECT_EQ(PlanFrame(m_frame, m_assets, 640, 480).passes[0].opaque[0].lightCount, 4)
        << "only four lights reach the box";
}

TEST_F(FramePlanTest, APointLightLightsWhatIsSeenOnlyWhereItsReachIsInView)
{
    // A wall 22 m wide, 10 m ahead, running out of the view's right edge (about 7.7 m right of the middle there).
    m_frame.cameras.push_back(CameraAt(Vec3(0, 0, -10)));
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox(Vec3(22, 1, 1))),
                             .material = m_opaque,
                             .localToWorld = PartMatrix(Vec3(9, 0, 0))});
    m_frame.settings.pixelLightCount = 4;
    // Just out of sight, its light falls on the wall's visible end; further out it lights only the hidden end.
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(11, 0, 0), .intensity = 1.0f, .range = 5});
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(16, 0, 0), .intensity = 9.0f, .range = 5});
    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_EQ(plan.passes[0].opaque.size(), 1u);
    const PlannedDraw& d = plan.passes[0].opaque[0];
    ASSERT_EQ(d.lightCount, 1);
    EXPECT_EQ(d.lights[0], 0);
}

TEST_F(FramePlanTest, OfLightsThatReachAWholeCellAlikeTheOneNearestTheCameraWins)
{
    // A 40 m cell of street under two lamps of one strength, both inside it: the nearer lamp's pool is the one
    // the player sees, whichever lamp the scene listed first.
    m_frame.cameras.push_back(CameraAt(Vec3(0, 2, -10)));
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox(Vec3(40, 1, 40))),
                             .material = m_opaque,
                             .localToWorld = PartMatrix(Vec3(0, 0, 20))});
    m_frame.settings.pixelLightCount = 1;
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(0, 0, 35), .intensity = 1.0f, .range = 18});
    m_frame.lights.push_back({.type = LightType::Point, .position = Vec3(0, 0, 5), .intensity = 1.0f, .range = 18});
    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_EQ(plan.passes[0].opaque.size(), 1u);
    ASSERT_EQ(plan.passes[0].opaque[0].lightCount, 1);
    EXPECT_EQ(plan.passes[0].opaque[0].lights[0], 1);
}

TEST_F(FramePlanTest, ShadowComesFromStrongestShadowedDirectionalLightWithCastersOnly)
{
    m_frame.cameras.push_back(CameraAt(Vec3(0, 2, -10)));
    const uint32_t caster = AddBox(Vec3(0, 1, 0));
    const uint32_t ground = AddBox(Vec3(0, -1, 0));
    m_frame.draws[ground].castShadows = false;
    m_frame.lights.push_back({.type = LightType::Directional, .direction = Vec3(0, -1, 0), .intensity = 2.0f});
    m_frame.lights.push_back({.type = LightType::Directional,
                              .direction = glm::normalize(Vec3(1, -1, 1)),
                              .intensity = 1.0f,
                              .shadows = true});
    FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_TRUE(plan.shadow.enabled);
    EXPECT_EQ(plan.shadow.lightIndex, 1u);
    EXPECT_EQ(plan.shadow.casters, std::vector<uint32_t>{caster});
    // The caster lands inside the shadow map.
    const core::Vec4 p = plan.shadow.lightViewProjection * core::Vec4(0, 1, 0, 1);
    EXPECT_LT(std::abs(p.x / p.w), 1.0f);
    EXPECT_LT(std::abs(p.y / p.w), 1.0f);
    EXPECT_LT(std::abs(p.z / p.w), 1.0f);

    m_frame.lights[1].shadows = false;
    EXPECT_FALSE(PlanFrame(m_frame, m_assets, 640, 480).shadow.enabled);
}

TEST_F(FramePlanTest, StillKeyHoldsWhileTheMapStaysAndOnlyMovingCastersChange)
{
    m_frame.cameras.push_back(CameraAt(Vec3(0, 2, -10)));
    const uint32_t house = AddBox(Vec3(0, 1, 0));
    const uint32_t car = AddBox(Vec3(3, 1, 0));
    m_frame.draws[house].still = true;
    m_frame.lights.push_back({.type = LightType::Directional,
                              .direction = glm::normalize(Vec3(1, -1, 1)),
                              .intensity = 1.0f,
                              .shadows = true});
    const FramePlan first = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_EQ(first.shadow.casters.size(), 2u);

    // The car drives on and the camera creeps forward a hand's breadth: the kept map still serves.
    m_frame.draws[car].localToWorld = PartMatrix(Vec3(4, 1, 0));
    m_frame.cameras[0].cameraToWorld = glm::translate(m_frame.cameras[0].cameraToWorld, Vec3(0, 0, 0.05f));
    const FramePlan crept = PlanFrame(m_frame, m_assets, 640, 480);
    EXPECT_EQ(crept.shadow.stillKey, first.shadow.stillKey);
    EXPECT_EQ(crept.shadow.lightViewProjection, first.shadow.lightViewProjection) << "the map moves in whole steps";

    // A still caster that moves, or a camera that travels far, needs the still part drawn again.
    m_frame.draws[house].localToWorld = PartMatrix(Vec3(0, 1, 1));
    EXPECT_NE(PlanFrame(m_frame, m_assets, 640, 480).shadow.stillKey, first.shadow.stillKey);
    m_frame.draws[house].localToWorld = PartMatrix(Vec3(0, 1, 0));
    m_frame.cameras[0].cameraToWorld = glm::translate(m_frame.cameras[0].cameraToWorld, Vec3(0, 0, 30.0f));
    EXPECT_NE(PlanFrame(m_frame, m_assets, 640, 480).shadow.stillKey, first.shadow.stillKey);
}

TEST_F(FramePlanTest, MovingTexelsCoverTheMovingCastersOnly)
{
    m_frame.cameras.push_back(CameraAt(Vec3(0, 2, -10)));
    const uint32_t house = AddBox(Vec3(-4, 1, 0));
    const uint32_t car = AddBox(Vec3(3, 1, 0));
    m_frame.draws[house].still = true;
    m_frame.settings.shadowMapSizePx = 1024;
    m_frame.lights.push_back({.type = LightType::Directional,
                              .direction = glm::normalize(Vec3(0.2f, -1, 0.3f)),
                              .intensity = 1.0f,
                              .shadows = true});
    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_EQ(plan.shadow.casters.size(), 2u);
    const TexelRect& rect = plan.shadow.movingTexels;
    ASSERT_FALSE(rect.IsEmpty());
    auto texelOf = [&plan](const Vec3& world)
    {
        const core::Vec4 p = plan.shadow.lightViewProjection * core::Vec4(world, 1.0f);
        return glm::vec2(p.x / p.w * 0.5f + 0.5f, p.y / p.w * 0.5f + 0.5f) * 1024.0f;
    };
    auto inside = [&rect](glm::vec2 t)
    {
        return t.x >= static_cast<float>(rect.x0) && t.x < static_cast<float>(rect.x1) &&
               t.y >= static_cast<float>(rect.y0) && t.y < static_cast<float>(rect.y1);
    };
    // Every corner of the car's box is in, the house is out, and the rectangle is little more than the car.
    for (int i = 0; i < 8; ++i)
    {
        const Vec3 corner =
            Vec3(3, 1, 0) + Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        EXPECT_TRUE(inside(texelOf(corner))) << i;
    }
    EXPECT_FALSE(inside(texelOf(Vec3(-4, 1, 0))));
    EXPECT_LT((rect.x1 - rect.x0) * (rect.y1 - rect.y0), 1024 * 1024 / 50);

    m_frame.draws[car].still = true;
    EXPECT_TRUE(PlanFrame(m_frame, m_assets, 640, 480).shadow.movingTexels.IsEmpty()) << "nothing moves";
    EXPECT_EQ((TexelRect{1, 2, 5, 6}.United({})), (TexelRect{1, 2, 5, 6}));
    const TexelRect both = TexelRect{1, 2, 5, 6}.United({4, 0, 9, 3});
    EXPECT_EQ(both.x0, 1);
    EXPECT_EQ(both.y0, 0);
    EXPECT_EQ(both.x1, 9);
    EXPECT_EQ(both.y1, 6);
}

TEST_F(FramePlanTest, ASplitMeshIsCulledAndSortedCellByCell)
{
    const MeshHandle merged = m_assets.CreateMesh(PropRow(1.0f));
    const MeshData& data = m_assets.GetMesh(merged)->data;
    ASSERT_GT(data.GetSubMeshes()[0].chunkCount, 2u);
    m_frame.cameras.push_back(CameraAt(Vec3(20, 2, -10)));
    m_frame.cameras[0].farClip = 100.0f;
    for (uint32_t c = 0; c < data.GetSubMeshes()[0].chunkCount; ++c)
    {
        m_frame.draws.push_back({.mesh = merged, .chunk = c, .material = m_opaque});
    }
    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    const std::vector<uint32_t> drawn = Indices(plan.passes[0].opaque);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 1, 2})) << "the cells within the far clip, nearest first";
}

TEST_F(FramePlanTest, DetailRangesHandPropsOverToTheirCheapMeshCellByCellAndEndWithTheLast)
{
    // The full props out to 100 m, a cheap copy of them from there to 300 m, nothing beyond.
    const MeshHandle full = m_assets.CreateMesh(PropRow(1.0f));
    const MeshHandle cheap = m_assets.CreateMesh(PropRow(0.6f));
    const uint32_t fullFirst = AddCells(full, {.toMetres = 100.0f});
    const uint32_t cheapFirst = AddCells(cheap, {.fromMetres = 100.0f, .toMetres = 300.0f});
    const auto cells = static_cast<uint32_t>(m_frame.draws.size()) - cheapFirst;
    ASSERT_EQ(cheapFirst - fullFirst, cells) << "both meshes lie in the same cells";
    m_frame.cameras.push_back(CameraAt(Vec3(20, 2, -10)));

    struct Case
    {
        const char* name;
        float scale;   // the quality's detail distance scale
        float fullTo;  // where the full mesh ends, metres from the camera
        float cheapTo; // where the cheap one ends
    };
    for (const Case& row :
         {Case{"medium", 1.0f, 100.0f, 300.0f}, Case{"low", 0.6f, 60.0f, 180.0f}, Case{"high", 1.5f, 150.0f, 450.0f}})
    {
        SCOPED_TRACE(row.name);
        m_frame.settings.detailDistanceScale = row.scale;
        const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
        std::vector<int> drawnBy(cells, 0); // per cell: 1 full, 2 cheap, 3 both
        for (const PlannedDraw& d : plan.passes[0].opaque)
        {
            const bool isFull = d.drawIndex < cheapFirst;
            drawnBy[d.drawIndex - (isFull ? fullFirst : cheapFirst)] |= isFull ? 1 : 2;
        }
        for (uint32_t c = 0; c < cells; ++c)
        {
            // The cell's nearest edge along the row: cells are 40 m from z = 0, the camera is at z = -10.
            const float distance = std::hypot(10.0f + 40.0f * static_cast<float>(c), 1.5f);
            const int expected = distance < row.fullTo ? 1 : distance < row.cheapTo ? 2 : 0;
            EXPECT_EQ(drawnBy[c], expected) << "cell " << c << " at " << distance << " m";
        }
    }

    // A map looking straight down draws the row as a 60-degree view would from where it shows as much: a half
    // height of 70 m is as much as from 121 m away, where the cheap props are drawn and the full ones are not.
    m_frame.settings.detailDistanceScale = 1.0f;
    m_frame.cameras[0].orthographic = true;
    m_frame.cameras[0].orthographicSize = 70.0f;
    m_frame.cameras[0].cameraToWorld = PartMatrix(Vec3(20, 100, 40), core::Euler(90.0f, 0.0f, 0.0f));
    const std::vector<uint32_t> mapped = Indices(PlanFrame(m_frame, m_assets, 640, 480).passes[0].opaque);
    ASSERT_FALSE(mapped.empty());
    EXPECT_TRUE(std::all_of(mapped.begin(), mapped.end(), [&](uint32_t i) { return i >= cheapFirst; }));
}

TEST_F(FramePlanTest, PropsBeyondTheirDetailRangeCastNoShadow)
{
    m_frame.lights.push_back(
        {.type = LightType::Directional, .direction = glm::normalize(Vec3(0.3f, -1, 0.4f)), .shadows = true});
    m_frame.settings.shadowDistance = 200.0f;
    const MeshHandle props = m_assets.CreateMesh(PropRow(1.0f));
    const uint32_t first = AddCells(props, {.toMetres = 40.0f});
    m_frame.cameras.push_back(CameraAt(Vec3(20, 2, -10)));
    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    ASSERT_TRUE(plan.shadow.enabled);
    EXPECT_EQ(plan.shadow.casters, (std::vector<uint32_t>{first})) << "only the cell within 40 m casts";
}

TEST_F(FramePlanTest, StaleAssetsAreSkipped)
{
    m_frame.cameras.push_back(CameraAt(Vec3(0, 0, -10)));
    AddBox(Vec3(0));
    ASSERT_TRUE(m_assets.DestroyMaterial(m_opaque));
    EXPECT_TRUE(PlanFrame(m_frame, m_assets, 640, 480).passes[0].opaque.empty());
}

} // namespace
} // namespace sf::render
