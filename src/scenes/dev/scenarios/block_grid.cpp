/*
 * Lays out a centred grid of blocks on the ground and answers questions about it from the same
 * description. BlockCenter is the single source of positions: the builder and the footprint test
 * both go through it, so they agree as long as they get the same desc. Nothing is stored between
 * calls, and the extent is computed from counts, pitch and block size alone.
 */
#include "scenes/dev/scenarios/block_grid.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <cmath>
#include <string>

namespace sf::scenes::dev
{

core::Vec3 BlockCenter(const BlockGridDesc& desc, int column, int row)
{
    // Subtracting half of (count - 1) centres the grid: with 4 columns and a pitch of 4, column 0
    // lands at (0 - 1.5) * 4 = -6 and column 3 at +6.
    const float x = (static_cast<float>(column) - 0.5f * static_cast<float>(desc.columns - 1)) * desc.pitch;
    const float z = (static_cast<float>(row) - 0.5f * static_cast<float>(desc.rows - 1)) * desc.pitch;
    return desc.center + core::Vec3(x, 0.0f, z);
}

bool IsOverBlock(const BlockGridDesc& desc, const core::Vec3& point, float margin)
{
    for (int row = 0; row < desc.rows; ++row)
    {
        for (int column = 0; column < desc.columns; ++column)
        {
            const core::Vec3 c = BlockCenter(desc, column, row);
            // Strict comparisons leave a point exactly on the grown edge outside.
            if (std::abs(point.x - c.x) < 0.5f * desc.blockSize.x + margin &&
                std::abs(point.z - c.z) < 0.5f * desc.blockSize.z + margin)
            {
                return true;
            }
        }
    }
    return false;
}

core::Vec2 BlockGridHalfExtent(const BlockGridDesc& desc)
{
    // For 4 columns, pitch 4 and blocks 1.8 wide this is 0.5 * (3 * 4 + 1.8) = 6.9.
    return {0.5f * (static_cast<float>(desc.columns - 1) * desc.pitch + desc.blockSize.x),
            0.5f * (static_cast<float>(desc.rows - 1) * desc.pitch + desc.blockSize.z)};
}

std::vector<core::GameObject*> BuildBlockGrid(core::Scene& scene, const BlockGridDesc& desc, const DevLooks& looks)
{
    const render::MaterialHandle looksOf[] = {looks.Surface("Block Slate", core::Vec4(0.36f, 0.45f, 0.58f, 1.0f)),
                                              looks.Surface("Block Sand", core::Vec4(0.72f, 0.64f, 0.48f, 1.0f))};
    std::vector<core::GameObject*> blocks;
    for (int row = 0; row < desc.rows; ++row)
    {
        for (int column = 0; column < desc.columns; ++column)
        {
            core::GameObject& block = scene.CreateObject("Block " + std::to_string(column) + "," + std::to_string(row));
            // BlockCenter lies on the ground, so half the height lifts the block until its
            // underside rests there.
            block.GetTransform().SetPosition(BlockCenter(desc, column, row) +
                                             core::Vec3(0.0f, 0.5f * desc.blockSize.y, 0.0f));
            block.GetTransform().SetLocalScale(desc.blockSize);
            block.AddComponent<physics::BoxCollider>();
            // The parity of row + column alternates the two materials like a chessboard.
            looks.Attach(block, looks.UnitBox(), looksOf[(row + column) % 2]);
            blocks.push_back(&block);
        }
    }
    return blocks;
}

} // namespace sf::scenes::dev
