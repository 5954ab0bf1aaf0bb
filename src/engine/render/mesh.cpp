#include "engine/render/mesh.h"

#include "engine/core/assert.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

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
    for (int corner = 0; corner < 8; ++corner)
    {
        const core::Vec3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
        out.Add(core::Vec3(m * core::Vec4(p, 1.0f)));
    }
    return out;
}

uint32_t MeshData::AddVertex(const Vertex& v)
{
    m_vertices.push_back(v);
    m_bounds.Add(v.position);
    return static_cast<uint32_t>(m_vertices.size() - 1);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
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

} // namespace sf::render
