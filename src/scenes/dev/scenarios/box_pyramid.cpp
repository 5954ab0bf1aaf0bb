/*
 * Turns a running box index into a layer, column and row, and from that into a position, a colour
 * and a dynamic body. SlotOf does the decoding for both the placement and the layer's material, so
 * the two cannot disagree about where a box belongs. Indices run from the bottom layer upwards,
 * which is also the order of the returned vector.
 */
#include "scenes/dev/scenarios/box_pyramid.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <string>

namespace sf::scenes::dev
{
namespace
{

/// Layer and position in the layer of a box index.
struct Slot
{
    int layer = 0;
    int column = 0;
    int row = 0;
};

// Peels off whole layers until the index falls inside one. With a base of 4, index 20 loses the 16
// boxes of layer 0, and the remaining 4 is below 9, giving layer 1, column 4 % 3 = 1, row 4 / 3 =
// 1. The index must lie in [0, BoxPyramidCount(baseCount)).
Slot SlotOf(int baseCount, int index)
{
    Slot slot;
    int remaining = index;
    for (int side = baseCount; side > 0; --side, ++slot.layer)
    {
        if (remaining < side * side)
        {
            slot.column = remaining % side;
            slot.row = remaining / side;
            return slot;
        }
        remaining -= side * side;
    }
    SF_ASSERT(false, "box index beyond the pyramid");
    return slot;
}

} // namespace

int BoxPyramidCount(int baseCount)
{
    int count = 0;
    // A base of 4 gives 1 + 4 + 9 + 16 = 30; zero or less skips the loop and gives 0.
    for (int side = 1; side <= baseCount; ++side)
    {
        count += side * side;
    }
    return count;
}

core::Vec3 BoxPyramidSlot(const BoxPyramidDesc& desc, int index)
{
    const Slot slot = SlotOf(desc.baseCount, index);
    const int side = desc.baseCount - slot.layer;
    const float pitch = desc.boxSize + desc.gap;
    // Each layer is centred over the one below, so every box rests on its neighbours' shared corners.
    const float start = -0.5f * pitch * static_cast<float>(side - 1);
    // The gap widens only the horizontal pitch; vertically the boxes touch. Layer 1 of the default
    // pyramid has side 3, so it starts at -1.02 and its centres are at height 1.5.
    return desc.origin + core::Vec3(start + pitch * static_cast<float>(slot.column),
                                    desc.boxSize * (0.5f + static_cast<float>(slot.layer)),
                                    start + pitch * static_cast<float>(slot.row));
}

std::vector<core::GameObject*> BuildBoxPyramid(core::Scene& scene, const BoxPyramidDesc& desc, const DevLooks& looks)
{
    SF_ASSERT(desc.baseCount >= 1, "a pyramid needs at least one box");
    const int count = BoxPyramidCount(desc.baseCount);
    std::vector<render::MaterialHandle> layerLooks;
    for (int layer = 0; layer < desc.baseCount; ++layer)
    {
        // The gradient runs from 0 at the bottom to 1 at the top; a single layer takes 0 to avoid
        // dividing by zero.
        const float t = desc.baseCount > 1 ? static_cast<float>(layer) / static_cast<float>(desc.baseCount - 1) : 0.0f;
        layerLooks.push_back(looks.Surface("Pyramid Layer " + std::to_string(layer),
                                           core::Vec4(0.85f, 0.35f + 0.45f * t, 0.15f + 0.1f * t, 1.0f), 0.35f));
    }
    std::vector<core::GameObject*> boxes;
    boxes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        core::GameObject& box = scene.CreateObject("Box " + std::to_string(i));
        box.GetTransform().SetPosition(BoxPyramidSlot(desc, i));
        box.GetTransform().SetLocalScale(core::Vec3(desc.boxSize));
        box.AddComponent<physics::BoxCollider>();
        box.AddComponent<physics::Rigidbody>()->SetMass(desc.mass);
        looks.Attach(box, looks.UnitBox(), layerLooks[static_cast<size_t>(SlotOf(desc.baseCount, i).layer)]);
        boxes.push_back(&box);
    }
    return boxes;
}

} // namespace sf::scenes::dev
