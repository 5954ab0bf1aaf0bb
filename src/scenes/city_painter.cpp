/*
 * Turns meshes, colours and box sizes into scene objects below one root. Meshes and textures are
 * looked up by name in the engine's asset cache and made only on a miss, while materials are
 * created anew on each request and handed to the root's SceneMaterials. The drawing calls
 * therefore obtain a kept material first and then attach it to a new object through Place or
 * DrawShared. The constructor must run first, since it sets the root and the material owner the
 * other methods use.
 */
#include "scenes/city_painter.h"

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "scenes/scene_materials.h"

namespace sf::scenes
{

CityPainter::CityPainter(core::Scene& scene, render::RenderSystem& render, const std::string& rootName)
    : m_scene(&scene), m_assets(&render.GetAssets())
{
    // The painter keeps plain pointers into this root, so it must not be used once the root is
    // destroyed.
    core::GameObject& root = scene.CreateObject(rootName);
    m_root = &root.GetTransform();
    m_materials = root.AddComponent<SceneMaterials>();
}

render::MeshHandle CityPainter::Mesh(const std::string& name, const std::function<render::MeshData()>& make)
{
    // The name alone is the key: a second call with the same name gets the first mesh, and its
    // `make` is never run.
    const render::MeshHandle found = m_assets->FindMesh(name);
    return found.IsNull() ? m_assets->CreateMesh(make(), name) : found;
}

render::TextureHandle CityPainter::Texture(const std::string& name, const std::function<render::Image()>& make,
                                           const render::TextureDesc& desc)
{
    // On a hit both `make` and `desc` are ignored, so a different `desc` needs a different name.
    const render::TextureHandle found = m_assets->FindTexture(name);
    return found.IsNull() ? m_assets->CreateTexture(make(), desc, name) : found;
}

core::GameObject& CityPainter::Draw(const std::string& name, render::MeshHandle mesh, const core::Vec4& color,
                                    float gloss, render::ShaderKind shader, core::Transform* parent)
{
    return Place(name, mesh, Material(name, color, gloss, shader), parent);
}

core::GameObject& CityPainter::Draw(const std::string& name, render::MeshHandle mesh, const render::Material& material,
                                    core::Transform* parent)
{
    return Place(name, mesh, Keep(m_assets->CreateMaterial(material)), parent);
}

core::GameObject& CityPainter::Place(const std::string& name, render::MeshHandle mesh, render::MaterialHandle material,
                                     core::Transform* parent)
{
    core::GameObject& object = m_scene->CreateObject(name, parent != nullptr ? parent : m_root);
    object.AddComponent<render::MeshRenderer>(mesh, material);
    return object;
}

core::GameObject& CityPainter::DrawProps(const std::string& name, std::span<const PropDetail> levels,
                                         const core::Vec4& color, float gloss, render::ShaderKind shader)
{
    return DrawShared(name, *m_root, levels, Material(name, color, gloss, shader));
}

core::GameObject& CityPainter::DrawShared(const std::string& name, core::Transform& parent,
                                          std::span<const PropDetail> levels, render::MaterialHandle material)
{
    // Both the first renderer and its range read levels.front(), which is undefined on an empty
    // span.
    SF_ASSERT(!levels.empty(), "props need a mesh to draw");
    core::GameObject& nearest = m_scene->CreateObject(name, &parent);
    auto* renderer = nearest.AddComponent<render::MeshRenderer>(levels.front().mesh, material);
    renderer->SetDetailRange({.toMetres = levels.front().toMetres});
    for (size_t i = 1; i < levels.size(); ++i)
    {
        // One material for every level: a cheaper level looks the same, only with fewer triangles.
        auto* farRenderer = nearest.AddComponent<render::MeshRenderer>(levels[i].mesh, material);
        // Each level starts where the previous one ends: with toMetres of 40 and 120, the first is
        // drawn up to 40 and the second from 40 to 120. The distances must rise, which is not
        // checked here.
        farRenderer->SetDetailRange({.fromMetres = levels[i - 1].toMetres, .toMetres = levels[i].toMetres});
    }
    return nearest;
}

render::MaterialHandle CityPainter::Material(const std::string& name, const core::Vec4& color, float gloss,
                                             render::ShaderKind shader)
{
    render::Material material(shader, name);
    material.SetMainColor(color);
    material.SetFloat("_Glossiness", gloss);
    return Keep(m_assets->CreateMaterial(material));
}

core::GameObject& CityPainter::Solid(const std::string& name, core::Transform& parent, const core::Vec3& centre,
                                     const core::Vec3& size, const core::Quat& rotation)
{
    // No renderer is added, so whatever should be seen here has to be drawn separately.
    core::GameObject& solid = m_scene->CreateObject(name, &parent);
    solid.GetTransform().SetPosition(centre);
    solid.GetTransform().SetRotation(rotation);
    solid.AddComponent<physics::BoxCollider>()->SetSize(size);
    return solid;
}

render::MaterialHandle CityPainter::Keep(render::MaterialHandle material)
{
    // Returning the same handle lets a creation call be wrapped in Keep and used at once.
    m_materials->Add(material);
    return material;
}

} // namespace sf::scenes
