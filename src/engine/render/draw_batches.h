#pragma once
// DrawBatches: how a camera's (or the shadow's) planned draws go out in as few calls as a backend can make. Draws of
// the same sub-mesh and look become the instances of one call; the cells of one renderer's split mesh that share a
// look become the index ranges of one multi-draw, nearby cells apart from far ones so that opaque surfaces still go
// out roughly front to back. Plain data over a RenderFrame and a FramePlan; main thread only.

#include "engine/render/frame_plan.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sf::render
{

class AssetCache;

/// What draws must share to go into one batch.
enum class BatchBy
{
    Look, ///< Sub-mesh, material, shadow receiving and lights: surfaces.
    Mesh, ///< Sub-mesh only: shadow casters.
    None, ///< Nothing: each draw alone, in order (blended surfaces).
};

/// A run of a mesh's indices.
struct IndexRange
{
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// One call: its first draw stands for the look of all; `instanceCount` instances (the draws' poses, in
/// GetInstanceDraws) of `rangeCount` index ranges (in GetRanges). A batch of several ranges has one instance.
struct DrawBatch
{
    const PlannedDraw* planned = nullptr;
    uint32_t drawIndex = 0; ///< Into RenderFrame::draws.
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    uint32_t firstRange = 0;
    uint32_t rangeCount = 0;
};

/// The batches of a frame's passes, appended pass by pass.
class DrawBatches
{
  public:
    /// Forgets every batch, keeping the memory.
    void Clear();
    /// Appends the batches of `draws` (planned draws of `frame`, in drawing order), which stay in the order of their
    /// first draws; draws whose mesh is gone are left out. The planned draws must outlive the batches.
    void Add(const RenderFrame& frame, const AssetCache& assets, std::span<const PlannedDraw> draws, BatchBy by);

    std::span<const DrawBatch> GetBatches() const { return m_batches; }
    /// Per instance of every batch, the draw (into RenderFrame::draws) whose pose it takes.
    std::span<const uint32_t> GetInstanceDraws() const { return m_instanceDraws; }
    std::span<const IndexRange> GetRanges() const { return m_ranges; }

  private:
    std::vector<DrawBatch> m_batches;
    std::vector<uint32_t> m_instanceDraws;
    std::vector<IndexRange> m_ranges;
    // Scratch of one Add.
    std::unordered_map<uint64_t, uint32_t> m_index;
    std::vector<uint32_t> m_batchOf;
    std::vector<uint32_t> m_groupOf;
    std::vector<IndexRange> m_groupRanges;
    std::vector<DrawBatch> m_kept;
    std::vector<uint32_t> m_keptOf;
    std::vector<std::pair<uint32_t, IndexRange>> m_sortedRanges;
};

} // namespace sf::render
