#pragma once
// The rescue props of the city: on the levels that offer one, a stretcher with an animal or a patient waits in the
// park nearest the level's start, hidden, under a marker ring with a turning sign. When the player reaches the
// ring, the level's picker (Animals_Handler or Patients_Handler) switches the stretcher and the level's prop on. Main
// thread only, while building the scene.

#include "engine/core/math.h"

namespace sf::core
{
class Scene;
}
namespace sf::render
{
class RenderSystem;
}

namespace sf::scenes
{

/// Builds the rescue of level `levelIndex` (0–19), if it offers one, in the park nearest `start`; `render` may be null
/// (no meshes).
void BuildCityPickups(core::Scene& scene, render::RenderSystem* render, int levelIndex, const core::Vec3& start);

} // namespace sf::scenes
