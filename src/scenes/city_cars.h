#pragma once
// The city's civilian cars, parked and in traffic: one low-poly model in the desaturated paints of everyday traffic,
// so that a player tells them from the enemies' bright hues at a glance. Pure mesh data; any thread.

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace sf::scenes
{

/// Number of civilian paints.
inline constexpr int kCivilianPaintCount = 6;
/// Outer size of a civilian car: width, height, length (it drives along +Z, wheels on y = 0).
inline constexpr core::Vec3 kCivilianCarSize{1.9f, 1.5f, 4.2f};

/// A civilian car in paint `paint` (taken modulo the paint count).
render::MeshData CivilianCar(int paint);

} // namespace sf::scenes
