#pragma once
// Collision: what a script's OnCollisionEnter/Stay/Exit receives about the other side of a contact. It is
// valid during the callback only: keep what you need (a Ref to the object, a copy of a point), not the struct.

#include "engine/physics/physics_types.h"

#include <span>

namespace sf::core
{
class GameObject;
}

namespace sf::physics
{

class Collider;
class Rigidbody;

/// One side's view of a contact with another collider.
struct Collision
{
    Collider* collider = nullptr;           ///< The other collider (never null in a callback).
    Rigidbody* rigidbody = nullptr;         ///< The other collider's rigid body, nullptr for a static one.
    core::GameObject* gameObject = nullptr; ///< The other collider's object.
    std::span<const ContactPoint>
        contacts{};              ///< Normals point from the other collider towards this one; empty on exit.
    Vec3 relativeVelocity{0.0f}; ///< Other's velocity minus this one's, before the step (m/s).
};

} // namespace sf::physics
