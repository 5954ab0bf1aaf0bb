#pragma once
// Pose: the property values an animator or clip player computed this step, one slot per target of its
// controller (or channel of its clip), with the slots that nothing wrote marked so they are left alone.
// Filled by the state machine or the clip player, applied to the objects by the animation components.

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace sf::anim
{

/// Values by target index.
struct Pose
{
    std::vector<core::Vec4> values;
    std::vector<uint8_t> writer; ///< 0: not written; otherwise the layer index + 1 that wrote it.

    /// Clears to `count` unwritten slots.
    void Reset(size_t count)
    {
        values.assign(count, core::Vec4(0.0f));
        writer.assign(count, 0);
    }
    bool IsWritten(size_t target) const { return writer[target] != 0; }
};

} // namespace sf::anim
