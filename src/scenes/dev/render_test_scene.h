#pragma once
// The render test scene: every procedural primitive and an assembled model on a checkered ground under a sun
// with shadows and two coloured point lights, materials showing damage, burning and fading, a fire and smoke,
// line renderers, a sky, fog, and a minimap camera in the top-right corner. The benchmark scales it up.
// Needs the engine's RenderSystem (logs "render.no-system" and builds nothing without it). Main thread only.

namespace sf::core
{
class Scene;
} // namespace sf::core

namespace sf::scenes
{

/// How big the scene is.
struct RenderTestSceneDesc
{
    int extraMeshes = 0;            ///< Additional primitives in a grid behind the showcase row.
    int particleBudget = 400;       ///< Most live particles of all emitters together.
    bool minimap = true;            ///< The corner camera.
    bool secondShadowLight = false; ///< A second directional light that also asks for shadows.
};

/// The scene's registered name, and the short name it also answers to (`shiftframe --scene render-test`).
inline constexpr const char* kRenderTestScene = "dev/render-test";
inline constexpr const char* kRenderTestShortName = "render-test";

/// Fills the scene (usually the freshly loaded "dev/render-test").
void BuildRenderTestScene(core::Scene& scene, const RenderTestSceneDesc& desc = {});

} // namespace sf::scenes
