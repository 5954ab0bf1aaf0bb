/*
 * Gives an object a look in two parts: a mesh shared by name through the asset cache, and a new
 * material per call, recorded with the scene's SceneMaterials.
 */
#include "scenes/model_painter.h"

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "scenes/scene_materials.h"

namespace sf::scenes
{

ModelPainter::ModelPainter(core::Scene& scene, render::RenderSystem* render, std::string_view ownerName)
    : m_render(render)
{
    // Draw uses m_materials without checking it, so it must be set whenever m_render is.
    if (m_render != nullptr)
    {
        m_materials = scene.CreateObject(ownerName).AddComponent<SceneMaterials>();
    }
}

void ModelPainter::Draw(core::GameObject& object, const std::string& meshName,
                        const std::function<render::MeshData()>& make, const core::Vec4& color, float gloss)
{
    if (m_render == nullptr)
    {
        return;
    }
    render::AssetCache& assets = m_render->GetAssets();
    // The name alone decides: once it is cached, `make` is not called, so different shapes need
    // different names.
    render::MeshHandle mesh = assets.FindMesh(meshName);
    if (mesh.IsNull())
    {
        mesh = assets.CreateMesh(make(), meshName);
    }
    render::Material material(render::ShaderKind::Standard, object.GetName());
    material.SetMainColor(color);
    material.SetFloat("_Glossiness", gloss);
    const render::MaterialHandle handle = assets.CreateMaterial(material);
    m_materials->Add(handle);
    object.AddComponent<render::MeshRenderer>(mesh, handle);
}

} // namespace sf::scenes
