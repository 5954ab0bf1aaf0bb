#pragma once
// CharacterController: walks its object through the world as an upright capsule (see character_types.h): a
// script calls Move with the frame's displacement (gravity included) and the object's position follows,
// sliding along walls, stepping up steps and keeping to slopes. The object's position is the capsule's
// feet. The object's own Rigidbody or collider (a kinematic one, so that others bump into the walker) is
// not in its way. Main thread only.

#include "engine/core/component.h"
#include "engine/physics/character_types.h"

namespace sf::physics
{

/// A walker moved by sweeps instead of by forces.
class CharacterController : public core::Component
{
    SF_CLASS(CharacterController, core::Component)

  public:
    /// The capsule and what it may climb.
    const CharacterDesc& GetDesc() const { return m_desc; }
    /// Sets the capsule and climbing limits.
    void SetDesc(const CharacterDesc& desc) { m_desc = desc; }

    /// Moves the object by displacement as far as the world lets it; returns where it ended.
    CharacterMove Move(const Vec3& displacement);
    /// Whether the last move ended on walkable ground.
    bool IsGrounded() const { return m_last.grounded; }
    /// The last move's result.
    const CharacterMove& GetLastMove() const { return m_last; }

  private:
    CharacterDesc m_desc;
    CharacterMove m_last;
};

} // namespace sf::physics
