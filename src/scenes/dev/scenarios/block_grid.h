#pragma once
// A grid of static blocks (box colliders, no rigid body) standing on the ground with streets between them: the
// obstacles of the navigation development scene, its tests and the navigation benchmark. Main thread only, while
// building a scene; metres.

#include "engine/core/math.h"

#include <vector>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core

namespace sf::scenes::dev
{

class DevLooks;

/// The layout of the grid.
struct BlockGridDesc
{
    int columns = 4;                        ///< Blocks along x.
    int rows = 3;                           ///< Blocks along z.
    core::Vec3 blockSize{1.8f, 1.2f, 1.8f}; ///< Edge lengths of each block.
    float pitch = 4.0f;                     ///< Distance between neighbouring block centres.
    core::Vec3 center{0.0f};                ///< Centre of the grid on the ground.
};

/// Builds the blocks row by row.
std::vector<core::GameObject*> BuildBlockGrid(core::Scene& scene, const BlockGridDesc& desc, const DevLooks& looks);

/// Ground position of the block at (column, row).
core::Vec3 BlockCenter(const BlockGridDesc& desc, int column, int row);

/// True when `point` lies over a block's footprint grown by `margin` on every side (height ignored).
bool IsOverBlock(const BlockGridDesc& desc, const core::Vec3& point, float margin = 0.0f);

/// Half the extent of the grid along x and z, out to the outer blocks' far faces.
core::Vec2 BlockGridHalfExtent(const BlockGridDesc& desc);

} // namespace sf::scenes::dev
