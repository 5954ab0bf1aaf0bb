#pragma once
// Collision shapes of a body record, built from the module's shape descriptors.

#include "engine/physics/internal/world_state.h"

namespace sf::physics::detail
{

// False when a body of this type cannot be made of these shapes (none, a mesh on a dynamic body, bad indices).
bool ShapesValid(std::span<const ShapeDesc> shapes, BodyType type);
// Builds the body's collision shape: the shape itself when there is one at the origin, else a compound.
void BuildShapes(Body& body, std::span<const ShapeDesc> shapes);

} // namespace sf::physics::detail
