#pragma once
// SphereCollider: a sphere of `radius` (local units) around the collider's centre; a non-uniform scale uses
// its largest axis. Main thread only.

#include "engine/physics/collider.h"

namespace sf::physics
{

/// A sphere-shaped collider.
class SphereCollider final : public Collider
{
    SF_CLASS(SphereCollider, Collider)
  public:
    /// Radius in local units (0.5 by default).
    float GetRadius() const { return m_radius; }
    /// Sets the radius and rebuilds the shape.
    void SetRadius(float radius);

  protected:
    ShapeDesc LocalShape(const Vec3& scale) const override;

  private:
    float m_radius = 0.5f;
};

} // namespace sf::physics
