#pragma once
// A hash of the poses of every rigid body in a scene, for determinism checks: two runs that step the same scene
// with the same seed must give the same value. Main thread only.

#include <cstdint>

namespace sf::core
{
class Scene;
}

namespace sf::scenes::dev
{

/// FNV-1a over the exact bits of each active rigid body's position and rotation, in hierarchy order.
uint64_t HashBodyPoses(const core::Scene& scene);

} // namespace sf::scenes::dev
