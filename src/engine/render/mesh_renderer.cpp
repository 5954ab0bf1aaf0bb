/*
 * Ties a component to the RenderSystem: enabling registers it, disabling unregisters it, and mesh
 * and material handles are resolved through that system's AssetCache. Materials stay shared until
 * GetMaterialHandle copies the first one into slot 0, with m_ownCopy marking the copy this
 * renderer must destroy. Replacing the materials or destroying the component ends that copy.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace sf::render
{

SF_DEFINE_CLASS(MeshRenderer)

void MeshRenderer::Describe(Builder& c)
{
    c.Field("castShadows", &MeshRenderer::m_castShadows);
    c.Field("receiveShadows", &MeshRenderer::m_receiveShadows);
}

MeshRenderer::MeshRenderer(MeshHandle mesh, MaterialHandle material) : m_mesh(mesh), m_materials{material} {}

RenderSystem* MeshRenderer::System() const
{
    return GetEngine().GetSubsystem<RenderSystem>();
}

MaterialHandle MeshRenderer::GetSharedMaterialHandle() const
{
    return m_materials.empty() ? MaterialHandle{} : m_materials.front();
}

void MeshRenderer::SetSharedMaterial(MaterialHandle material)
{
    // Keeps the number of slots, with a minimum of one: three slots stay three, an empty list
    // becomes one.
    SetSharedMaterials(std::vector<MaterialHandle>(std::max<size_t>(m_materials.size(), 1), material));
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialHandle> materials)
{
    if (RenderSystem* system = System(); system != nullptr && !m_ownCopy.IsNull())
    {
        system->GetAssets().DestroyMaterial(m_ownCopy);
    }
    // Cleared even without a render system, so the next GetMaterialHandle copies the new first
    // material.
    m_ownCopy = {};
    m_materials = std::move(materials);
}

Material* MeshRenderer::GetSharedMaterial() const
{
    RenderSystem* system = System();
    return system ? system->GetAssets().GetMaterial(GetSharedMaterialHandle()) : nullptr;
}

MaterialHandle MeshRenderer::GetMaterialHandle()
{
    RenderSystem* system = System();
    if (system == nullptr || m_materials.empty())
    {
        return {};
    }
    AssetCache& assets = system->GetAssets();
    // Looking the copy up, rather than only testing its handle for null, also replaces one the
    // cache no longer holds.
    if (assets.GetMaterial(m_ownCopy) == nullptr)
    {
        m_ownCopy = assets.CopyMaterial(m_materials.front());
        if (m_ownCopy.IsNull())
        {
            return {};
        }
        // Slot 0 now names the copy, so the shared getters return it too; the other slots stay
        // shared.
        m_materials.front() = m_ownCopy;
    }
    return m_ownCopy;
}

Material* MeshRenderer::GetMaterial()
{
    const MaterialHandle own = GetMaterialHandle();
    RenderSystem* system = System();
    return system ? system->GetAssets().GetMaterial(own) : nullptr;
}

Bounds MeshRenderer::GetBounds() const
{
    RenderSystem* system = System();
    const Mesh* mesh = system ? system->GetAssets().GetMesh(m_mesh) : nullptr;
    if (mesh == nullptr)
    {
        return {};
    }
    return mesh->data.GetBounds().Transformed(GetGameObject().GetTransform().GetLocalToWorldMatrix());
}

void MeshRenderer::OnEnable()
{
    if (RenderSystem* system = System())
    {
        system->Register(*this);
    }
}

// The own material copy outlives disabling, so changes made to it are still there when the
// renderer is enabled again.
void MeshRenderer::OnDisable()
{
    if (RenderSystem* system = System())
    {
        system->Unregister(*this);
    }
}

void MeshRenderer::OnDestroy()
{
    if (RenderSystem* system = System(); system != nullptr && !m_ownCopy.IsNull())
    {
        system->GetAssets().DestroyMaterial(m_ownCopy);
    }
    m_ownCopy = {};
}

} // namespace sf::render
