/*
 * Returns the materials and textures gathered through Add to the render system's asset cache when
 * the owning object is destroyed.
 */
#include "scenes/scene_materials.h"

#include "engine/core/engine.h"
#include "engine/render/asset_cache.h"
#include "engine/render/render_system.h"

namespace sf::scenes
{

void SceneMaterials::OnDestroy()
{
    // Without a render system there is no cache to return them to.
    if (auto* render = GetEngine().GetSubsystem<render::RenderSystem>())
    {
        for (render::MaterialHandle material : m_materials)
        {
            (void)render->GetAssets().DestroyMaterial(material);
        }
        for (render::TextureHandle texture : m_textures)
        {
            (void)render->GetAssets().DestroyTexture(texture);
        }
    }
}

} // namespace sf::scenes
