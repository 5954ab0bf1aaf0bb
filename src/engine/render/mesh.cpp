#include "engine/render/mesh.h"

#include "engine/core/assert.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace sf::render
{

void Bounds::Add(const core::Vec3& p)
{
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Add(const Bounds& other)
{
    if (!other.IsEmpty())
    {
        Add(other.min);
        Add(other.max);
    }
}

core::Vec3 Bounds::Center() const
{
    return IsEmpty() ? core::Vec3(0.0f) : (min + max) * 0.5f;
}

core::Vec3 Bounds::Size() const
{
    return IsEmpty() ? core::Vec3(0.0f) : max - min;
}

Bounds Bounds::Transformed(const core::Mat4& m) const
{
    Bounds out;
    if (IsEmpty())
    {
        return out;
    }
    // The box around the eight transformed corners, from the centre and the half size: each axis of the result
    // spans the absolute projections of the box's half extents (the matrix is affine).
    const core::Vec3 centre = (min + max) * 0.5f;
    const core::Vec3 half = (max - min) * 0.5f;
    const core::Vec3 newCentre(m * core::Vec4(centre, 1.0f));
    const core::Vec3 newHalf =
        glm::abs(core::Vec3(m[0])) * half.x + glm::abs(core::Vec3(m[1])) * half.y + glm::abs(core::Vec3(m[2])) * half.z;
    out.min = newCentre - newHalf;
    out.max = newCentre + newHalf;
    return out;
}

uint32_t MeshData::AddVertex(const Vertex& v)
{
    SF_ASSERT(!m_released, "a mesh whose geometry was released takes no more vertices");
    m_vertices.push_back(v);
    m_bounds.Add(v.position);
    return static_cast<uint32_t>(m_vertices.size() - 1);
}

void MeshData::Reserve(size_t moreVertices, size_t moreIndices)
{
    m_vertices.reserve(m_vertices.size() + moreVertices);
    m_indices.reserve(m_indices.size() + moreIndices);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    MakeWhole();
    SF_ASSERT(a < m_vertices.size() && b < m_vertices.size() && c < m_vertices.size(), "triangle index out of range");
    if (m_subMeshes.empty())
    {
        BeginSubMesh();
    }
    m_indices.push_back(a);
    m_indices.push_back(b);
    m_indices.push_back(c);
    m_subMeshes.back().indexCount += 3;
}

void MeshData::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

uint32_t MeshData::BeginSubMesh()
{
    m_subMeshes.push_back({.firstIndex = static_cast<uint32_t>(m_indices.size()), .indexCount = 0});
    return static_cast<uint32_t>(m_subMeshes.size() - 1);
}

void MeshData::Append(const MeshData& other, const core::Mat4& m, const core::Vec4& color, uint32_t targetSubMesh)
{
    SF_ASSERT(!other.m_released, "a mesh whose geometry was released cannot be appended");
    MakeWhole();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // A mirroring transform turns the triangles inside out; swapping two corners keeps the front faces outside.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    const uint32_t base = static_cast<uint32_t>(m_vertices.size());
    for (const Vertex& v : other.m_vertices)
    {
        Vertex out = v;
        out.position = core::Vec3(m * core::Vec4(v.position, 1.0f));
        const core::Vec3 n = normalMatrix * v.normal;
        out.normal = glm::length(n) > 0.0f ? glm::normalize(n) : v.normal;
        out.color = v.color * color;
        AddVertex(out);
    }
    for (size_t s = 0; s < other.m_subMeshes.size(); ++s)
    {
        const uint32_t target = targetSubMesh + static_cast<uint32_t>(s);
        while (m_subMeshes.size() <= target)
        {
            BeginSubMesh();
        }
        // Triangles may only be appended at the end of the index list, so a sub-mesh that is not the last
        // one must be moved there first: rebuild the order by inserting into the target range.
        const SubMesh& src = other.m_subMeshes[s];
        SubMesh& dst = m_subMeshes[target];
        const auto insertAt = m_indices.begin() + static_cast<std::ptrdiff_t>(dst.firstIndex + dst.indexCount);
        std::vector<uint32_t> tris;
        tris.reserve(src.indexCount);
        for (uint32_t i = 0; i < src.indexCount; i += 3)
        {
            const uint32_t* t = &other.m_indices[src.firstIndex + i];
            tris.push_back(base + t[0]);
            tris.push_back(base + (mirrored ? t[2] : t[1]));
            tris.push_back(base + (mirrored ? t[1] : t[2]));
        }
        m_indices.insert(insertAt, tris.begin(), tris.end());
        dst.indexCount += src.indexCount;
        for (size_t later = target + 1; later < m_subMeshes.size(); ++later)
        {
            m_subMeshes[later].firstIndex += src.indexCount;
        }
    }
}

void MeshData::Tint(const core::Vec4& color)
{
    for (Vertex& v : m_vertices)
    {
        v.color *= color;
    }
}

size_t MeshData::GetTriangleCount() const
{
    return m_subMeshes.empty() ? 0 : (m_subMeshes.back().firstIndex + m_subMeshes.back().indexCount) / 3;
}

void MeshData::ReleaseGeometry()
{
    // Swapped with empty vectors: clearing would keep the memory.
    std::vector<Vertex>().swap(m_vertices);
    std::vector<uint32_t>().swap(m_indices);
    m_released = true;
}

void MeshData::MakeWhole()
{
    m_chunks.clear();
    for (SubMesh& sub : m_subMeshes)
    {
        sub.firstChunk = 0;
        sub.chunkCount = 0;
    }
}

void MeshData::SplitIntoCells(float cellSize)
{
    SF_ASSERT(!m_released, "a mesh whose geometry was released cannot be split");
    MakeWhole();
    const core::Vec3 size = m_bounds.Size();
    if (!(cellSize > 0.0f) || (size.x <= 2.0f * cellSize && size.z <= 2.0f * cellSize))
    {
        return;
    }
    // Cells are counted from the origin, offset so that the key sorts as an unsigned number.
    constexpr int64_t kCellOffset = int64_t{1} << 30;
    auto cellOf = [&](float value)
    { return static_cast<uint64_t>(static_cast<int64_t>(std::floor(value / cellSize)) + kCellOffset); };
    auto cellStart = [&](uint64_t cell)
    { return static_cast<float>(static_cast<int64_t>(cell) - kCellOffset) * cellSize; };
    std::vector<std::pair<uint64_t, uint32_t>> order; // cell, first index of the triangle
    std::vector<uint32_t> sorted;
    for (SubMesh& sub : m_subMeshes)
    {
        order.clear();
        order.reserve(sub.indexCount / 3);
        for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3)
        {
            const core::Vec3 centre = (m_vertices[m_indices[i]].position + m_vertices[m_indices[i + 1]].position +
                                       m_vertices[m_indices[i + 2]].position) /
                                      3.0f;
            order.emplace_back(cellOf(centre.z) << 32 | cellOf(centre.x), i);
        }
        // By cell, and inside a cell in the order the triangles had (the second member only grows).
        std::sort(order.begin(), order.end());
        sub.firstChunk = static_cast<uint32_t>(m_chunks.size());
        sorted.clear();
        sorted.reserve(sub.indexCount);
        for (size_t t = 0; t < order.size(); ++t)
        {
            if (t == 0 || order[t].first != order[t - 1].first)
            {
                const float x = cellStart(order[t].first & 0xFFFFFFFFu);
                const float z = cellStart(order[t].first >> 32);
                m_chunks.push_back(
                    {.firstIndex = sub.firstIndex + static_cast<uint32_t>(sorted.size()),
                     .indexCount = 0,
                     .bounds = {},
                     .cell = {.min = core::Vec3(x, 0.0f, z), .max = core::Vec3(x + cellSize, 0.0f, z + cellSize)}});
                ++sub.chunkCount;
            }
            MeshChunk& chunk = m_chunks.back();
            for (uint32_t k = 0; k < 3; ++k)
            {
                const uint32_t index = m_indices[order[t].second + k];
                sorted.push_back(index);
                chunk.bounds.Add(m_vertices[index].position);
            }
            chunk.indexCount += 3;
            chunk.cell.min.y = chunk.bounds.min.y;
            chunk.cell.max.y = chunk.bounds.max.y;
        }
        std::copy(sorted.begin(), sorted.end(), m_indices.begin() + sub.firstIndex);
    }
}

SubMesh MeshData::GetRange(uint32_t subMesh, uint32_t chunk) const
{
    if (chunk < m_chunks.size())
    {
        return {.firstIndex = m_chunks[chunk].firstIndex, .indexCount = m_chunks[chunk].indexCount};
    }
    return subMesh < m_subMeshes.size() ? m_subMeshes[subMesh] : SubMesh{};
}

const Bounds& MeshData::GetPartBounds(uint32_t chunk) const
{
    return chunk < m_chunks.size() ? m_chunks[chunk].bounds : m_bounds;
}

const Bounds& MeshData::GetDetailBounds(uint32_t chunk) const
{
    return chunk < m_chunks.size() ? m_chunks[chunk].cell : m_bounds;
}

} // namespace sf::render
