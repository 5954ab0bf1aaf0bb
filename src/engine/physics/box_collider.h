#pragma once
// BoxCollider: a box of `size` (full edge lengths, local units) around the collider's centre. Main thread only.

#include "engine/physics/collider.h"

namespace sf::physics
{

/// A box-shaped collider.
class BoxCollider final : public Collider
{
    SF_CLASS(BoxCollider, Collider)
  public:
    /// Edge lengths in local units (1 × 1 × 1 by default).
    const Vec3& GetSize() const { return m_size; }
    /// Sets the edge lengths and rebuilds the shape.
    void SetSize(const Vec3& size);

  protected:
    ShapeDesc LocalShape(const Vec3& scale) const override;

  private:
    Vec3 m_size{1.0f};
};

} // namespace sf::physics
