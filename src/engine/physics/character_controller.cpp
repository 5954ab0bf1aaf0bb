/*
 * Moves the object by sweeping its capsule through the physics world, then writes the resulting
 * feet position back to the transform. The result is kept for later grounded queries.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sf::physics
{

SF_DEFINE_CLASS(CharacterController)

void CharacterController::Describe(Builder& /*c*/) {}

CharacterMove CharacterController::Move(const Vec3& displacement)
{
    core::Transform& transform = GetTransform();
    const PhysicsSystem* physics = GetPhysics(GetEngine());
    // Reset first, so that without a physics system the caller gets the unchanged position, not
    // grounded.
    m_last = CharacterMove{.position = transform.GetPosition()};
    SF_FAIL_IF(physics == nullptr, "physics.no-system", m_last);
    BodyHandle own;
    // The sweep must ignore the object's own body, or it would hit itself; a Rigidbody takes
    // precedence over a collider.
    if (const Rigidbody* body = GetGameObject().GetComponent<Rigidbody>())
    {
        own = body->GetBody();
    }
    else if (const Collider* collider = GetGameObject().GetComponent<Collider>())
    {
        own = collider->GetBody();
    }
    m_last = physics->GetWorld().MoveCharacter(transform.GetPosition(), displacement, m_desc, own);
    transform.SetPosition(m_last.position);
    return m_last;
}

} // namespace sf::physics
