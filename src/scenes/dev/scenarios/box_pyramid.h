#pragma once
// A square pyramid of loose boxes (dynamic rigid bodies) standing on the ground: layer n has (base - n)² boxes,
// each resting on the four (or one) below. Used by the physics development scene, its tests and the physics
// benchmark. Main thread only, while building a scene; metres and kilograms.

#include "engine/core/math.h"

#include <vector>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core

namespace sf::scenes::dev
{

class DevLooks;

/// The shape of the pyramid.
struct BoxPyramidDesc
{
    int baseCount = 4;       ///< Boxes along each edge of the bottom layer (>= 1).
    float boxSize = 1.0f;    ///< Edge length of every box.
    float gap = 0.02f;       ///< Horizontal space between neighbouring boxes.
    core::Vec3 origin{0.0f}; ///< Centre of the bottom layer's underside (on the ground).
    float mass = 1.0f;       ///< Of each box.
};

/// Number of boxes a pyramid of that base has: 1² + 2² + ... + base².
int BoxPyramidCount(int baseCount);

/// Builds the boxes, bottom layer first; drawn in a warm gradient when `looks` draws.
std::vector<core::GameObject*> BuildBoxPyramid(core::Scene& scene, const BoxPyramidDesc& desc, const DevLooks& looks);

/// Where the box with that index (in build order) was placed.
core::Vec3 BoxPyramidSlot(const BoxPyramidDesc& desc, int index);

} // namespace sf::scenes::dev
