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

/// How much of a civilian car is modelled: all of it near the camera, less where its parts shrink to a few pixels.
enum class CarDetail
{
    Full,   ///< Rounded tyres with rims, lamps.
    Simple, ///< Eight-sided wheels, lamps.
    Blocks, ///< Body, cabin and roof; one dark block an axle for the wheels.
};

/// A civilian car in paint `paint` (taken modulo the paint count). Every detail has the same outline.
render::MeshData CivilianCar(int paint, CarDetail detail = CarDetail::Full);

/// How far from the camera a civilian car is drawn in `detail` (metres, before the quality preset's scale): round
/// tyres while they are large on screen, plain ones while they are a few pixels, blocks for wheels out to where the
/// whole car is a few pixels long.
float CarDetailTo(CarDetail detail);

} // namespace sf::scenes
