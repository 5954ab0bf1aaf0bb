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
        const float lengthSquared = glm::dot(n, n);
        out.normal = lengthSquared > 0.0f ? n / std::sqrt(lengthSquared) : v.normal;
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
    // Cells are counted from the origin; the triangles are dealt into them row by row (Z, then X), keeping their
    // order inside a cell.
    const auto cellOf = [cellSize](float value) { return static_cast<int64_t>(std::floor(value / cellSize)); };
    const int64_t firstColumn = cellOf(m_bounds.min.x);
    const int64_t firstRow = cellOf(m_bounds.min.z);
    const auto columns = static_cast<size_t>(cellOf(m_bounds.max.x) - firstColumn + 1);
    const auto rows = static_cast<size_t>(cellOf(m_bounds.max.z) - firstRow + 1);
    // A grid finer than this would cost more than it saves; such a mesh is drawn whole.
    constexpr size_t kMostCells = size_t{1} << 20;
    if (columns > kMostCells / rows)
    {
        return;
    }
    const auto slotOf = [&](const core::Vec3& p)
    {
        const auto column =
            static_cast<size_t>(std::clamp<int64_t>(cellOf(p.x) - firstColumn, 0, int64_t(columns) - 1));
        const auto row = static_cast<size_t>(std::clamp<int64_t>(cellOf(p.z) - firstRow, 0, int64_t(rows) - 1));
        return row * columns + column;
    };
    std::vector<size_t> slots;    // of each triangle
    std::vector<uint32_t> starts; // first sorted triangle of each cell, and one past the last
    std::vector<uint32_t> sorted; // first index of each triangle, cell by cell
    std::vector<uint32_t> indices;
    for (SubMesh& sub : m_subMeshes)
    {
        const uint32_t triangles = sub.indexCount / 3;
        slots.resize(triangles);
        starts.assign(columns * rows + 1, 0);
        for (uint32_t t = 0; t < triangles; ++t)
        {
            const uint32_t i = sub.firstIndex + 3 * t;
            const core::Vec3 centre = (m_vertices[m_indices[i]].position + m_vertices[m_indices[i + 1]].position +
                                       m_vertices[m_indices[i + 2]].position) /
                                      3.0f;
            slots[t] = slotOf(centre);
            ++starts[slots[t] + 1];
        }
        for (size_t c = 1; c < starts.size(); ++c)
        {
            starts[c] += starts[c - 1];
        }
        sorted.resize(triangles);
        std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
        for (uint32_t t = 0; t < triangles; ++t)
        {
            sorted[next[slots[t]]++] = sub.firstIndex + 3 * t;
        }

        sub.firstChunk = static_cast<uint32_t>(m_chunks.size());
        indices.clear();
        for (size_t c = 0; c + 1 < starts.size(); ++c)
        {
            if (starts[c] == starts[c + 1])
            {
                continue;
            }
            const float x = static_cast<float>(firstColumn + static_cast<int64_t>(c % columns)) * cellSize;
            const float z = static_cast<float>(firstRow + static_cast<int64_t>(c / columns)) * cellSize;
            MeshChunk chunk{
                .firstIndex = sub.firstIndex + static_cast<uint32_t>(indices.size()),
                .indexCount = 0,
                .bounds = {},
                .cell = {.min = core::Vec3(x, 0.0f, z), .max = core::Vec3(x + cellSize, 0.0f, z + cellSize)}};
            for (uint32_t s = starts[c]; s < starts[c + 1]; ++s)
            {
                for (uint32_t k = 0; k < 3; ++k)
                {
                    const uint32_t index = m_indices[sorted[s] + k];
                    indices.push_back(index);
                    chunk.bounds.Add(m_vertices[index].position);
                }
                chunk.indexCount += 3;
            }
            chunk.cell.min.y = chunk.bounds.min.y;
            chunk.cell.max.y = chunk.bounds.max.y;
            m_chunks.push_back(chunk);
            ++sub.chunkCount;
        }
        std::copy(indices.begin(), indices.end(), m_indices.begin() + sub.firstIndex);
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
