#pragma once
// ModelPainter: gives scene objects a mesh, built once per engine under a name and found in the asset cache
// afterwards, and a material of their own that the scene frees when it ends. Without a renderer (headless tests)
// it paints nothing. Main thread only, while building a scene.

#include "engine/core/math.h"
#include "engine/render/mesh.h"

#include <functional>
#include <string>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core
namespace sf::render
{
class RenderSystem;
}

namespace sf::scenes
{

class SceneMaterials;

/// Paints objects of one scene.
class ModelPainter
{
  public:
    /// `render` may be null: then Draw does nothing.
    ModelPainter(core::Scene& scene, render::RenderSystem* render, std::string_view ownerName);

    /// Draws `object` with the mesh `meshName` (made by `make` the first time) in a standard material of `color`
    /// (white keeps the mesh's vertex colours) and `gloss`.
    void Draw(core::GameObject& object, const std::string& meshName, const std::function<render::MeshData()>& make,
              const core::Vec4& color = core::Vec4(1.0f), float gloss = 0.55f);

  private:
    render::RenderSystem* m_render;
    SceneMaterials* m_materials = nullptr;
};

} // namespace sf::scenes
