#pragma once
// MeshCollider: a static triangle mesh (three indices per triangle, local units) for level geometry. A dynamic
// Rigidbody cannot carry it as a shape: under one it follows the body as a kinematic body of its own. The
// collider keeps its own copy of the triangles. Main thread only.

#include "engine/physics/collider.h"

#include <span>
#include <vector>

namespace sf::physics
{

/// A triangle-mesh collider.
class MeshCollider final : public Collider
{
    SF_CLASS(MeshCollider, Collider)
  public:
    /// Copies the triangles; an index list whose length is not a multiple of 3 or that points past the
    /// vertices is refused (logged, the old mesh kept).
    void SetMesh(std::span<const Vec3> vertices, std::span<const uint32_t> indices);
    const std::vector<Vec3>& GetVertices() const { return m_vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

  protected:
    ShapeDesc LocalShape(const Vec3& scale) const override;
    bool CanBeDynamic() const override { return false; }
    bool HasShape() const override { return !m_indices.empty(); }

  private:
    std::vector<Vec3> m_vertices;
    std::vector<uint32_t> m_indices;
    mutable std::vector<Vec3> m_scaled; // the vertices of the last built shape, which the world copies
};

} // namespace sf::physics
