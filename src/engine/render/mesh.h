#pragma once
// Mesh data on the CPU: vertices with position, normal, texture coordinates and colour, 32-bit triangle indices
// split into sub-meshes (one per material slot), and the bounds. Procedural primitives and assembled models are
// built with the functions of mesh_builder.h. Units are metres in the mesh's own space (Y up, +Z forward).
// A triangle's front face is the side towards which cross(b - a, c - a) points. Plain data, any thread.

#include "engine/core/math.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace sf::render
{

/// One vertex as every mesh stores it.
struct Vertex
{
    core::Vec3 position{0.0f};
    core::Vec3 normal{0.0f, 1.0f, 0.0f};
    core::Vec2 uv{0.0f};
    core::Vec4 color{1.0f}; ///< Multiplied with the material colour (per-part tint of assembled meshes).
};

/// Axis-aligned box; empty (min > max) until a point is added.
struct Bounds
{
    core::Vec3 min{1e30f};
    core::Vec3 max{-1e30f};

    /// True when no point was ever added.
    bool IsEmpty() const { return min.x > max.x; }
    /// Grows the box to hold p (inline: meshes call it for every vertex they take). Component by component, as
    /// glm::min and glm::max choose, which call their scalar forms through a pointer.
    void Add(const core::Vec3& p)
    {
        min.x = p.x < min.x ? p.x : min.x;
        min.y = p.y < min.y ? p.y : min.y;
        min.z = p.z < min.z ? p.z : min.z;
        max.x = max.x < p.x ? p.x : max.x;
        max.y = max.y < p.y ? p.y : max.y;
        max.z = max.z < p.z ? p.z : max.z;
    }
    /// Grows the box to hold another box.
    void Add(const Bounds& other);
    /// Centre of the box; zero when empty.
    core::Vec3 Center() const;
    /// Full size along each axis; zero when empty.
    core::Vec3 Size() const;
    /// The box that holds this one after the transform m (its eight corners transformed).
    Bounds Transformed(const core::Mat4& m) const;
};

/// A run of indices drawn with one material slot.
struct SubMesh
{
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t firstChunk = 0; ///< Into MeshData::GetChunks().
    uint32_t chunkCount = 0; ///< 0: the sub-mesh is drawn whole.
};

/// The triangles of one sub-mesh whose centres lie in one cell of the ground plane, with their own bounds: a large
/// merged mesh (a whole district's street furniture) is culled and depth-sorted cell by cell.
struct MeshChunk
{
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Bounds bounds;
    /// The cell itself: its square in X and Z (cells are laid from the mesh's origin, so two meshes of the same
    /// props share them), the triangles' height range in Y.
    Bounds cell{};
};

/// Names a whole sub-mesh where a chunk could be named.
inline constexpr uint32_t kWholeSubMesh = UINT32_MAX;

/// Triangle mesh: three indices per triangle, sub-meshes covering the index list in order.
class MeshData
{
  public:
    /// An empty mesh.
    MeshData() = default;

    /// Appends a vertex; returns its index.
    uint32_t AddVertex(const Vertex& v);
    /// Appends one triangle to the last sub-mesh (a first sub-mesh is made when there is none).
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// Appends the quad a-b-c-d as the triangles a-b-c and a-c-d.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    /// Starts a new sub-mesh; later triangles go to it. Returns its index.
    uint32_t BeginSubMesh();
    /// Makes room for this many more vertices and indices, so that a mesh put together from many parts is not
    /// moved as it grows.
    void Reserve(size_t moreVertices, size_t moreIndices);
    /// Makes room for `copies` more copies of a prop put together from `parts` (each appended once a copy), in one
    /// go: reserving part by part would size the storage for the last part alone.
    void Reserve(std::initializer_list<const MeshData*> parts, size_t copies);
    /// Appends another mesh transformed by m (normals by its inverse transpose) and tinted by color,
    /// its sub-mesh i going to sub-mesh (targetSubMesh + i), created as needed.
    void Append(const MeshData& other, const core::Mat4& m, const core::Vec4& color, uint32_t targetSubMesh = 0);

    /// Multiplies every vertex colour by color.
    void Tint(const core::Vec4& color);

    /// The vertices, the indices (three per triangle) and the sub-mesh ranges over them.
    std::span<const Vertex> GetVertices() const { return m_vertices; }
    std::span<const uint32_t> GetIndices() const { return m_indices; }
    std::span<const SubMesh> GetSubMeshes() const { return m_subMeshes; }
    /// Number of triangles of all sub-meshes (also after ReleaseGeometry).
    size_t GetTriangleCount() const;
    /// Box around every vertex (empty for an empty mesh).
    const Bounds& GetBounds() const { return m_bounds; }

    /// When the mesh spans more than two cells of `cellSize` metres along X or Z, orders each sub-mesh's
    /// triangles by the cell their centre lies in (cells laid from the origin) and records each cell's run as a
    /// chunk; else (or when that would take over a million cells) leaves it whole.
    /// Adding triangles afterwards makes the mesh whole again.
    void SplitIntoCells(float cellSize);
    std::span<const MeshChunk> GetChunks() const { return m_chunks; }

    /// Frees the vertices and indices, keeping the bounds, sub-meshes and chunks: for a mesh whose only reader, the
    /// drawing backend, holds its own copy. Nothing may be added, appended from it or split afterwards.
    void ReleaseGeometry();
    /// False once the geometry is released.
    bool HasGeometry() const { return !m_released; }
    /// The indices of a sub-mesh, or of one chunk of it (kWholeSubMesh: all of it).
    SubMesh GetRange(uint32_t subMesh, uint32_t chunk) const;
    /// The box around a chunk, or around the whole mesh for kWholeSubMesh.
    const Bounds& GetPartBounds(uint32_t chunk) const;
    /// The box a detail distance is measured to: a chunk's cell, or the whole mesh's box for kWholeSubMesh.
    const Bounds& GetDetailBounds(uint32_t chunk) const;

  private:
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<SubMesh> m_subMeshes;
    std::vector<MeshChunk> m_chunks;
    Bounds m_bounds;
    bool m_released = false;

    void MakeWhole();
    // Makes room for this many more vertices and indices, growing the storage geometrically.
    void GrowFor(size_t moreVertices, size_t moreIndices);
};

} // namespace sf::render
