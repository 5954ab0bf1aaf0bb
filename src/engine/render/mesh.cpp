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

void MeshData::Reserve(std::initializer_list<const MeshData*> parts, size_t copies)
{
    size_t vertices = 0;
    size_t indices = 0;
    for (const MeshData* part : parts)
    {
        vertices += part->m_vertices.size();
        indices += part->m_indices.size();
    }
    Reserve(vertices * copies, indices * copies);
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
    SF_ASSERT(!m_released && !other.m_released, "a mesh whose geometry was released takes no part and gives none");
    MakeWhole();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // A mirroring transform turns the triangles inside out; swapping two corners keeps the front faces outside.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    const uint32_t base = static_cast<uint32_t>(m_vertices.size());
    GrowFor(other.m_vertices.size(), other.m_indices.size());
    // The transform by its columns, summed in the order of a full matrix product (the same bits, without the fourth
    // row that an affine transform does not need).
    const core::Vec3 x(m[0]);
    const core::Vec3 y(m[1]);
    const core::Vec3 z(m[2]);
    const core::Vec3 offset(m[3]);
    for (const Vertex& v : other.m_vertices)
    {
        Vertex& out = m_vertices.emplace_back(v);
        out.position = (x * v.position.x + y * v.position.y) + (z * v.position.z + offset);
        const core::Vec3 n = normalMatrix[0] * v.normal.x + normalMatrix[1] * v.normal.y + normalMatrix[2] * v.normal.z;
        const float lengthSquared = glm::dot(n, n);
        out.normal = lengthSquared > 0.0f ? n / std::sqrt(lengthSquared) : v.normal;
        out.color = v.color * color;
        m_bounds.Add(out.position);
    }
    const auto appendTriangles = [&](const SubMesh& src, auto&& put)
    {
        for (uint32_t i = 0; i < src.indexCount; i += 3)
        {
            const uint32_t* t = &other.m_indices[src.firstIndex + i];
            put(base + t[0]);
            put(base + (mirrored ? t[2] : t[1]));
            put(base + (mirrored ? t[1] : t[2]));
        }
    };
    for (size_t s = 0; s < other.m_subMeshes.size(); ++s)
    {
        const uint32_t target = targetSubMesh + static_cast<uint32_t>(s);
        while (m_subMeshes.size() <= target)
        {
            BeginSubMesh();
        }
        const SubMesh& src = other.m_subMeshes[s];
        SubMesh& dst = m_subMeshes[target];
        if (target + 1 == m_subMeshes.size())
        {
            // The last sub-mesh ends the index list: its triangles go straight on the end.
            appendTriangles(src, [this](uint32_t index) { m_indices.push_back(index); });
        }
        else
        {
            // An earlier sub-mesh takes its triangles at the end of its range, moving the later ones on.
            std::vector<uint32_t> tris;
            tris.reserve(src.indexCount);
            appendTriangles(src, [&tris](uint32_t index) { tris.push_back(index); });
            const auto insertAt = m_indices.begin() + static_cast<std::ptrdiff_t>(dst.firstIndex + dst.indexCount);
            m_indices.insert(insertAt, tris.begin(), tris.end());
            for (size_t later = target + 1; later < m_subMeshes.size(); ++later)
            {
                m_subMeshes[later].firstIndex += src.indexCount;
            }
        }
        dst.indexCount += src.indexCount;
    }
}

void MeshData::GrowFor(size_t moreVertices, size_t moreIndices)
{
    // Doubling at least, so that a mesh assembled from thousands of parts is moved a few times, not at every part.
    if (m_vertices.size() + moreVertices > m_vertices.capacity())
    {
        m_vertices.reserve(std::max(m_vertices.size() + moreVertices, 2 * m_vertices.capacity()));
    }
    if (m_indices.size() + moreIndices > m_indices.capacity())
    {
        m_indices.reserve(std::max(m_indices.size() + moreIndices, 2 * m_indices.capacity()));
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
    // floor() by hand: without SSE4.1 the library call costs more than the rest of a triangle's dealing.
    const auto cellOf = [cellSize](float value)
    {
        const float cells = value / cellSize;
        const auto truncated = static_cast<int64_t>(cells);
        return cells < static_cast<float>(truncated) ? truncated - 1 : truncated;
    };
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
    std::vector<uint32_t> slots;  // of each triangle
    std::vector<uint32_t> starts; // first sorted triangle of each cell, and one past the last
    std::vector<uint32_t> next;   // where each cell's next triangle goes while dealing
    std::vector<Bounds> boxes;    // of each cell's triangles
    std::vector<uint32_t> sorted; // the indices, cell by cell
    for (SubMesh& sub : m_subMeshes)
    {
        const uint32_t triangles = sub.indexCount / 3;
        slots.resize(triangles);
        starts.assign(columns * rows + 1, 0);
        boxes.assign(columns * rows, Bounds{});
        const uint32_t* indices = m_indices.data() + sub.firstIndex;
        for (uint32_t t = 0; t < triangles; ++t)
        {
            const core::Vec3& a = m_vertices[indices[3 * t]].position;
            const core::Vec3& b = m_vertices[indices[3 * t + 1]].position;
            const core::Vec3& c = m_vertices[indices[3 * t + 2]].position;
            const auto slot = static_cast<uint32_t>(slotOf((a + b + c) / 3.0f));
            slots[t] = slot;
            ++starts[slot + 1];
            Bounds& box = boxes[slot];
            box.Add(a);
            box.Add(b);
            box.Add(c);
        }
        for (size_t c = 1; c < starts.size(); ++c)
        {
            starts[c] += starts[c - 1];
        }
        next.assign(starts.begin(), starts.end() - 1);
        sorted.resize(sub.indexCount);
        for (uint32_t t = 0; t < triangles; ++t)
        {
            const uint32_t at = 3 * next[slots[t]]++;
            sorted[at] = indices[3 * t];
            sorted[at + 1] = indices[3 * t + 1];
            sorted[at + 2] = indices[3 * t + 2];
        }
        std::copy(sorted.begin(), sorted.end(), m_indices.begin() + sub.firstIndex);

        sub.firstChunk = static_cast<uint32_t>(m_chunks.size());
        for (size_t c = 0; c + 1 < starts.size(); ++c)
        {
            if (starts[c] == starts[c + 1])
            {
                continue;
            }
            const float x = static_cast<float>(firstColumn + static_cast<int64_t>(c % columns)) * cellSize;
            const float z = static_cast<float>(firstRow + static_cast<int64_t>(c / columns)) * cellSize;
            const Bounds& box = boxes[c];
            m_chunks.push_back({.firstIndex = sub.firstIndex + 3 * starts[c],
                                .indexCount = 3 * (starts[c + 1] - starts[c]),
                                .bounds = box,
                                .cell = {.min = core::Vec3(x, box.min.y, z),
                                         .max = core::Vec3(x + cellSize, box.max.y, z + cellSize)}});
            ++sub.chunkCount;
        }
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
