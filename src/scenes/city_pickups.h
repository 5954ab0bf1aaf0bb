#pragma once
// The rescue props of the city: on the levels that offer one, a stretcher with an animal or a patient waits in the
// park nearest the middle of the city, hidden, under a marker ring with a turning sign. When the player reaches the
// ring, the level's picker (Animals_Handler or Patients_Handler) switches the stretcher and the level's prop on. Main
// thread only, while building the scene.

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

/// Builds the rescue of level `levelIndex` (0–19), if it offers one; `render` may be null (no meshes).
void BuildCityPickups(core::Scene& scene, render::RenderSystem* render, int levelIndex);

} // namespace sf::scenes
