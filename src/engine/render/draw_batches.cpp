#include "engine/render/draw_batches.h"

#include "engine/core/fnv_hash.h"
#include "engine/render/asset_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sf::render
{
namespace
{

constexpr uint32_t kLeftOut = std::numeric_limits<uint32_t>::max();

/// Which distance band a cell lies in: out to 50 m, to 100 m, to 200 m and so on. Cells merge only within a band,
/// so that a merged call does not put far surfaces in front of near ones (a software rasteriser shades what is
/// drawn first and hidden later).
uint32_t DepthBand(float viewDepth)
{
    constexpr float kFirstBandMetres = 50.0f;
    return viewDepth <= kFirstBandMetres ? 0u : 1u + static_cast<uint32_t>(std::log2(viewDepth / kFirstBandMetres));
}

bool SameLook(const MeshDraw& a, const PlannedDraw& pa, const MeshDraw& b, const PlannedDraw& pb, BatchBy by)
{
    if (a.mesh != b.mesh || a.subMesh != b.subMesh)
    {
        return false;
    }
    return by != BatchBy::Look ||
           (a.material == b.material && a.receiveShadows == b.receiveShadows && pa.lightCount == pb.lightCount &&
            std::equal(pa.lights, pa.lights + pa.lightCount, pb.lights));
}

uint64_t LookKey(const MeshDraw& d, const PlannedDraw& p, BatchBy by)
{
    core::Fnv1a key;
    key.Value(d.mesh).Value(d.subMesh);
    if (by == BatchBy::Look)
    {
        key.Value(d.material).Value(d.receiveShadows).Value(p.lightCount);
        key.Bytes(std::as_bytes(std::span(p.lights, p.lightCount)));
    }
    return key.Get();
}

} // namespace

void DrawBatches::Clear()
{
    m_batches.clear();
    m_instanceDraws.clear();
    m_ranges.clear();
}

void DrawBatches::Add(const RenderFrame& frame, const AssetCache& assets, std::span<const PlannedDraw> draws,
                      BatchBy by)
{
    // Instances: the draws of one sub-mesh range in one look, whatever their poses.
    const auto first = static_cast<uint32_t>(m_batches.size());
    m_index.clear();
    m_batchOf.clear();
    m_groupRanges.clear();
    for (const PlannedDraw& planned : draws)
    {
        const MeshDraw& d = frame.draws[planned.drawIndex];
        const Mesh* mesh = assets.GetMesh(d.mesh);
        if (mesh == nullptr || d.subMesh >= mesh->data.GetSubMeshes().size())
        {
            m_batchOf.push_back(kLeftOut);
            continue;
        }
        auto index = static_cast<uint32_t>(m_batches.size());
        if (by != BatchBy::None)
        {
            const uint64_t key = core::Fnv1a().Value(LookKey(d, planned, by)).Value(d.chunk).Get();
            const auto [it, added] = m_index.try_emplace(key, index);
            // A draw whose key collides with another look's goes alone.
            if (!added)
            {
                const DrawBatch& found = m_batches[it->second];
                if (SameLook(frame.draws[found.drawIndex], *found.planned, d, planned, by) &&
                    frame.draws[found.drawIndex].chunk == d.chunk)
                {
                    index = it->second;
                }
            }
        }
        if (index == m_batches.size())
        {
            const SubMesh range = mesh->data.GetRange(d.subMesh, d.chunk);
            m_batches.push_back({.planned = &planned, .drawIndex = planned.drawIndex});
            m_groupRanges.push_back({.firstIndex = range.firstIndex, .indexCount = range.indexCount});
        }
        ++m_batches[index].instanceCount;
        m_batchOf.push_back(index);
    }

    // Cells: single draws of one renderer's split mesh in one look (and, for surfaces, one distance band) become
    // one call over their index ranges. m_groupOf names the batch each batch goes out with.
    const auto count = static_cast<uint32_t>(m_batches.size()) - first;
    m_groupOf.resize(count);
    m_index.clear();
    for (uint32_t b = 0; b < count; ++b)
    {
        m_groupOf[b] = b;
        const DrawBatch& batch = m_batches[first + b];
        const MeshDraw& d = frame.draws[batch.drawIndex];
        if (by == BatchBy::None || batch.instanceCount != 1 || d.chunk == kWholeSubMesh)
        {
            continue;
        }
        const uint32_t band = by == BatchBy::Look ? DepthBand(batch.planned->viewDepth) : 0u;
        const uint64_t key =
            core::Fnv1a().Value(LookKey(d, *batch.planned, by)).Value(band).Value(d.localToWorld).Get();
        const auto [it, added] = m_index.try_emplace(key, b);
        const DrawBatch& head = m_batches[first + it->second];
        const MeshDraw& headDraw = frame.draws[head.drawIndex];
        if (!added && SameLook(headDraw, *head.planned, d, *batch.planned, by) &&
            headDraw.localToWorld == d.localToWorld &&
            (by != BatchBy::Look || DepthBand(head.planned->viewDepth) == band))
        {
            m_groupOf[b] = it->second;
        }
    }

    // Lay the groups out in the order of their first batches: ranges sorted, touching ones joined; one instance
    // per draw of a batch that goes out on its own.
    m_kept.clear();
    m_keptOf.assign(count, kLeftOut);
    for (uint32_t b = 0; b < count; ++b)
    {
        if (m_groupOf[b] == b)
        {
            m_keptOf[b] = static_cast<uint32_t>(m_kept.size());
            m_kept.push_back(m_batches[first + b]);
        }
    }
    m_sortedRanges.clear();
    for (uint32_t b = 0; b < count; ++b)
    {
        m_sortedRanges.emplace_back(m_keptOf[m_groupOf[b]], m_groupRanges[b]);
    }
    std::sort(m_sortedRanges.begin(), m_sortedRanges.end(),
              [](const auto& a, const auto& b)
              { return a.first != b.first ? a.first < b.first : a.second.firstIndex < b.second.firstIndex; });
    auto nextInstance = static_cast<uint32_t>(m_instanceDraws.size());
    size_t r = 0;
    for (uint32_t k = 0; k < m_kept.size(); ++k)
    {
        DrawBatch& batch = m_kept[k];
        batch.firstRange = static_cast<uint32_t>(m_ranges.size());
        for (; r < m_sortedRanges.size() && m_sortedRanges[r].first == k; ++r)
        {
            const IndexRange& range = m_sortedRanges[r].second;
            if (m_ranges.size() > batch.firstRange &&
                m_ranges.back().firstIndex + m_ranges.back().indexCount == range.firstIndex)
            {
                m_ranges.back().indexCount += range.indexCount;
            }
            else
            {
                m_ranges.push_back(range);
            }
        }
        batch.rangeCount = static_cast<uint32_t>(m_ranges.size()) - batch.firstRange;
        batch.firstInstance = nextInstance;
        nextInstance += batch.instanceCount;
        batch.instanceCount = 0;
    }
    m_instanceDraws.resize(nextInstance);
    for (size_t i = 0; i < draws.size(); ++i)
    {
        const uint32_t b = m_batchOf[i] == kLeftOut ? kLeftOut : m_batchOf[i] - first;
        if (b == kLeftOut || m_groupOf[b] != b)
        {
            continue; // a merged cell's pose is its group's
        }
        DrawBatch& batch = m_kept[m_keptOf[b]];
        m_instanceDraws[batch.firstInstance + batch.instanceCount++] = draws[i].drawIndex;
    }
    m_batches.resize(first);
    m_batches.insert(m_batches.end(), m_kept.begin(), m_kept.end());
}

} // namespace sf::render
