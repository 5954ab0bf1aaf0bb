#pragma once
// MeshRenderer: draws a mesh of the AssetCache with one material per sub-mesh (the last material serves any extra
// sub-meshes). Materials are shared by handle: a change to a shared material shows on every renderer that uses it,
// until GetMaterial() gives this renderer its own copy (made once, owned and destroyed by the renderer).
// Joins the RenderSystem while active and enabled. Main thread only.

#include "engine/core/component.h"
#include "engine/render/detail_range.h"
#include "engine/render/handle.h"
#include "engine/render/mesh.h"

#include <vector>

namespace sf::render
{

class Material;
class RenderSystem;

/// Draws a mesh with materials at its object's transform.
class MeshRenderer final : public core::Component
{
    SF_CLASS(MeshRenderer, sf::core::Component)

  public:
    /// A renderer with no mesh (draws nothing until one is set).
    MeshRenderer() = default;
    /// A renderer of `mesh` with one shared material.
    MeshRenderer(MeshHandle mesh, MaterialHandle material);

    /// The mesh drawn (a handle of the AssetCache).
    MeshHandle GetMesh() const { return m_mesh; }
    void SetMesh(MeshHandle mesh) { m_mesh = mesh; }

    /// The first shared material (null when none).
    MaterialHandle GetSharedMaterialHandle() const;
    /// Replaces every material slot with this shared one (dropping an own copy).
    void SetSharedMaterial(MaterialHandle material);
    /// One material per sub-mesh; setting them drops an own copy.
    const std::vector<MaterialHandle>& GetSharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<MaterialHandle> materials);

    /// The first shared material itself; nullptr when there is none or the render system is missing.
    Material* GetSharedMaterial() const;
    /// This renderer's own copy of its first material, made on first use (so changes touch no other renderer);
    /// nullptr when there is no material or no render system.
    Material* GetMaterial();
    /// The handle of the own copy (made on first use, as GetMaterial); null when there is no material.
    [[nodiscard]] MaterialHandle GetMaterialHandle();

    /// Whether it throws a shadow and whether shadows fall on it.
    bool GetCastShadows() const { return m_castShadows; }
    void SetCastShadows(bool cast) { m_castShadows = cast; }
    bool GetReceiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool receive) { m_receiveShadows = receive; }

    /// How far from the camera it is drawn and casts its shadow (a split mesh: each cell by its own distance);
    /// unlimited by default.
    const DetailRange& GetDetailRange() const { return m_detail; }
    void SetDetailRange(const DetailRange& range) { m_detail = range; }

    /// World-space box around the mesh; empty without a mesh or render system.
    Bounds GetBounds() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    RenderSystem* System() const;

    MeshHandle m_mesh;
    std::vector<MaterialHandle> m_materials;
    MaterialHandle m_ownCopy; ///< Made by GetMaterial; destroyed with the renderer.
    bool m_castShadows = true;
    bool m_receiveShadows = true;
    DetailRange m_detail;
    // The render system's bookkeeping of the last drawn pose.
    friend class RenderSystem;
    core::Mat4 m_drawnPose{0.0f};
    uint32_t m_stillFrames = 0;
};

} // namespace sf::render
