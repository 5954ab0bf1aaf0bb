#pragma once
// CapsuleCollider: a capsule of `radius` and total `height` (caps included, local units) along one local axis
// (`direction` 0 = X, 1 = Y, 2 = Z) around the collider's centre. Main thread only.

#include "engine/physics/collider.h"

namespace sf::physics
{

/// A capsule-shaped collider.
class CapsuleCollider final : public Collider
{
    SF_CLASS(CapsuleCollider, Collider)
  public:
    /// Radius in local units (0.5 by default).
    float GetRadius() const { return m_radius; }
    /// Sets the radius and rebuilds the shape.
    void SetRadius(float radius);
    /// Total height including both caps, local units (2 by default); never less than two radii.
    float GetHeight() const { return m_height; }
    /// Sets the total height and rebuilds the shape.
    void SetHeight(float height);
    /// The local axis it lies along: 0 = X, 1 = Y (default), 2 = Z; others are refused and logged.
    int GetDirection() const { return m_direction; }
    /// Sets the axis and rebuilds the shape.
    void SetDirection(int direction);

  protected:
    ShapeDesc LocalShape(const Vec3& scale) const override;

  private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

} // namespace sf::physics
