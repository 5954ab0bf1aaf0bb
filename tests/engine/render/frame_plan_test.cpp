#include "engine/render/asset_cache.h"
#include "engine/render/frame_plan.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/null_backend.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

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

TEST_F(FramePlanTest, ASplitMeshIsCulledAndSortedCellByCell)
{
    // A row of boxes 400 m long along +Z, merged into one mesh the way a district's furniture is.
    MeshData row;
    for (int i = 0; i < 20; ++i)
    {
        row.Append(MakeBox(), PartMatrix(Vec3(0, 0, static_cast<float>(i) * 20.0f)), core::Vec4(1.0f));
    }
    const MeshHandle merged = m_assets.CreateMesh(std::move(row));
    const MeshData& data = m_assets.GetMesh(merged)->data;
    ASSERT_GT(data.GetSubMeshes()[0].chunkCount, 2u);
    m_frame.cameras.push_back(CameraAt(Vec3(0, 2, -10)));
    m_frame.cameras[0].farClip = 100.0f;
    for (uint32_t c = 0; c < data.GetSubMeshes()[0].chunkCount; ++c)
    {
        m_frame.draws.push_back({.mesh = merged, .chunk = c, .material = m_opaque});
    }
    const FramePlan plan = PlanFrame(m_frame, m_assets, 640, 480);
    const std::vector<uint32_t> drawn = Indices(plan.passes[0].opaque);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 1, 2})) << "the cells within the far clip, nearest first";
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
