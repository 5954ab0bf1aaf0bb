#include "engine/render/asset_cache.h"
#include "engine/render/draw_batches.h"
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

namespace sf::render
{
namespace
{

using core::Vec3;

class DrawBatchesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // A street of boxes 20 m apart over 400 m, merged and split into its ten 40 m cells.
        MeshData row;
        for (int i = 0; i < 20; ++i)
        {
            row.Append(MakeBox(), PartMatrix(Vec3(20, 0, 10.0f + static_cast<float>(i) * 20.0f)), core::Vec4(1.0f));
        }
        m_row = m_assets.CreateMesh(std::move(row));
        ASSERT_EQ(Row().GetSubMeshes()[0].chunkCount, 10u);
    }

    const MeshData& Row() const { return m_assets.GetMesh(m_row)->data; }

    /// Plans a draw of the row's cell `cell` (a chunk index), `depth` metres ahead, lit by `lights`.
    void AddCell(uint32_t cell, float depth, std::vector<uint8_t> lights = {})
    {
        m_frame.draws.push_back({.mesh = m_row, .chunk = cell, .material = m_material});
        PlannedDraw planned{.drawIndex = static_cast<uint32_t>(m_frame.draws.size() - 1), .viewDepth = depth};
        planned.lightCount = static_cast<uint8_t>(lights.size());
        std::copy(lights.begin(), lights.end(), planned.lights);
        m_planned.push_back(planned);
    }

    /// The index ranges batch `b` draws.
    std::vector<std::pair<uint32_t, uint32_t>> Ranges(const DrawBatches& batches, size_t b) const
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        const DrawBatch& batch = batches.GetBatches()[b];
        for (const IndexRange& r : batches.GetRanges().subspan(batch.firstRange, batch.rangeCount))
        {
            out.emplace_back(r.firstIndex, r.indexCount);
        }
        return out;
    }

    std::pair<uint32_t, uint32_t> CellRange(uint32_t cell) const
    {
        const SubMesh r = Row().GetRange(0, cell);
        return {r.firstIndex, r.indexCount};
    }

    AssetCache m_assets;
    MeshHandle m_row;
    MeshHandle m_box = m_assets.CreateMesh(MakeBox());
    MaterialHandle m_material = m_assets.CreateMaterial(Material());
    RenderFrame m_frame;
    std::vector<PlannedDraw> m_planned;
};

TEST_F(DrawBatchesTest, DrawsOfOneMeshAndLookBecomeTheInstancesOfOneCallInDrawOrder)
{
    for (const float x : {0.0f, 5.0f, 10.0f})
    {
        m_frame.draws.push_back({.mesh = m_box, .material = m_material, .localToWorld = PartMatrix(Vec3(x, 0, 0))});
        m_planned.push_back({.drawIndex = static_cast<uint32_t>(m_frame.draws.size() - 1)});
    }
    const MaterialHandle other = m_assets.CreateMaterial(Material());
    m_frame.draws.push_back({.mesh = m_box, .material = other});
    m_planned.insert(m_planned.begin() + 1, PlannedDraw{.drawIndex = 3});

    DrawBatches batches;
    batches.Add(m_frame, m_assets, m_planned, BatchBy::Look);
    ASSERT_EQ(batches.GetBatches().size(), 2u);
    EXPECT_EQ(batches.GetBatches()[0].instanceCount, 3u);
    EXPECT_EQ(batches.GetBatches()[1].drawIndex, 3u) << "batches keep the order of their first draws";
    EXPECT_EQ(std::vector<uint32_t>(batches.GetInstanceDraws().begin(), batches.GetInstanceDraws().end()),
              (std::vector<uint32_t>{0, 1, 2, 3}));

    // Shadow casters need only share the mesh; blended draws go one by one.
    batches.Clear();
    batches.Add(m_frame, m_assets, m_planned, BatchBy::Mesh);
    EXPECT_EQ(batches.GetBatches().size(), 1u);
    batches.Clear();
    batches.Add(m_frame, m_assets, m_planned, BatchBy::None);
    EXPECT_EQ(batches.GetBatches().size(), 4u);
}

TEST_F(DrawBatchesTest, CellsOfOneLookAndDistanceBandGoOutAsOneCallOverTheirRanges)
{
    // Nearest first, as a camera plans them: cells 0-2 within 50 m, 3 and 5 farther, 4 under a street light.
    AddCell(0, 10.0f);
    AddCell(1, 30.0f);
    AddCell(2, 45.0f);
    AddCell(4, 60.0f, {0});
    AddCell(3, 70.0f);
    AddCell(5, 90.0f);
    DrawBatches batches;
    batches.Add(m_frame, m_assets, m_planned, BatchBy::Look);
    ASSERT_EQ(batches.GetBatches().size(), 3u);
    // Neighbouring cells lie next to one another in the index list: one range.
    EXPECT_EQ(Ranges(batches, 0),
              (std::vector<std::pair<uint32_t, uint32_t>>{{CellRange(0).first, CellRange(0).second * 3}}));
    EXPECT_EQ(Ranges(batches, 1), (std::vector<std::pair<uint32_t, uint32_t>>{CellRange(4)}));
    EXPECT_EQ(Ranges(batches, 2), (std::vector<std::pair<uint32_t, uint32_t>>{CellRange(3), CellRange(5)}));
    for (const DrawBatch& batch : batches.GetBatches())
    {
        EXPECT_EQ(batch.instanceCount, 1u);
    }
    EXPECT_EQ(batches.GetInstanceDraws().size(), 3u);

    // The shadow has no near and far: all cells of one mesh in one call.
    batches.Clear();
    batches.Add(m_frame, m_assets, m_planned, BatchBy::Mesh);
    ASSERT_EQ(batches.GetBatches().size(), 1u);
    EXPECT_EQ(Ranges(batches, 0),
              (std::vector<std::pair<uint32_t, uint32_t>>{{CellRange(0).first, CellRange(0).second * 6}}));
}

TEST_F(DrawBatchesTest, CellsOfRenderersPosedApartStayApart)
{
    AddCell(0, 10.0f);
    AddCell(1, 20.0f);
    m_frame.draws[1].localToWorld = PartMatrix(Vec3(0, 5, 0));
    DrawBatches batches;
    batches.Add(m_frame, m_assets, m_planned, BatchBy::Look);
    ASSERT_EQ(batches.GetBatches().size(), 2u);
    EXPECT_EQ(batches.GetInstanceDraws()[1], 1u);
}

} // namespace
} // namespace sf::render
