/*
 * Stores a triangle mesh after checking its indices, and gives the physics world a scaled copy of
 * it as a shape.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/assert.h"

#include <algorithm>

namespace sf::physics
{

SF_DEFINE_CLASS(MeshCollider)

void MeshCollider::Describe(Builder& /*c*/) {}

void MeshCollider::SetMesh(std::span<const Vec3> vertices, std::span<const uint32_t> indices)
{
    const bool outside = std::any_of(indices.begin(), indices.end(), [&](uint32_t i) { return i >= vertices.size(); });
    // Checked before either array is touched, so a refused mesh leaves the old one whole.
    SF_FAIL_IF(indices.empty() || indices.size() % 3 != 0 || outside, "physics.bad-mesh");
    m_vertices.assign(vertices.begin(), vertices.end());
    m_indices.assign(indices.begin(), indices.end());
    ShapeChanged();
}

ShapeDesc MeshCollider::LocalShape(const Vec3& scale) const
{
    // Member storage, because the returned description must stay usable after this call ends.
    m_scaled.resize(m_vertices.size());
    std::transform(m_vertices.begin(), m_vertices.end(), m_scaled.begin(), [&](const Vec3& v) { return v * scale; });
    return ShapeDesc{.type = ShapeType::Mesh, .vertices = m_scaled, .indices = m_indices};
}

} // namespace sf::physics
