#pragma once
// SceneMaterials: frees the materials and textures a scene builder made when its scene ends. The render module's
// asset cache outlives scenes, so without this every reload of a scene would leave them behind.

#include "engine/core/component.h"
#include "engine/render/handle.h"

#include <vector>

namespace sf::scenes
{

/// Owns materials and textures on behalf of the scene it sits in; destroys them with its object.
class SceneMaterials final : public core::Component
{
  public:
    /// Takes a material into the scene's ownership.
    void Add(render::MaterialHandle material) { m_materials.push_back(material); }
    /// Takes a texture made for this scene alone (a picture painted at load) into its ownership.
    void Add(render::TextureHandle texture) { m_textures.push_back(texture); }

  protected:
    void OnDestroy() override;

  private:
    std::vector<render::MaterialHandle> m_materials;
    std::vector<render::TextureHandle> m_textures;
};

} // namespace sf::scenes
