#pragma once
// CityPainter: how the city's builders make their objects under the "City" root: meshes built once per engine and
// found by name afterwards, materials the scene frees when it ends, and plain box colliders for what is solid.
// Main thread only, while building the scene.

#include "engine/core/math.h"
#include "engine/render/asset_cache.h"
#include "engine/render/handle.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <functional>
#include <span>
#include <string>

namespace sf::core
{
class GameObject;
class Scene;
class Transform;
} // namespace sf::core
namespace sf::render
{
class AssetCache;
class RenderSystem;
} // namespace sf::render

namespace sf::scenes
{

class SceneMaterials;

/// One level of detail of merged props: its mesh, drawn out to `toMetres` from the camera (before the quality's scale).
struct PropDetail
{
    render::MeshHandle mesh;
    float toMetres = 0.0f;
};

/// Makes the city's objects.
class CityPainter
{
  public:
    /// Creates the root object `rootName`, which also owns the materials made here.
    CityPainter(core::Scene& scene, render::RenderSystem& render, const std::string& rootName);

    core::Scene& GetScene() const { return *m_scene; }
    core::Transform& GetRoot() const { return *m_root; }

    /// The mesh `name`, made by `make` the first time it is asked for in this engine.
    [[nodiscard]] render::MeshHandle Mesh(const std::string& name, const std::function<render::MeshData()>& make);
    /// The texture `name`, made by `make` the first time it is asked for in this engine.
    [[nodiscard]] render::TextureHandle Texture(const std::string& name, const std::function<render::Image()>& make,
                                                const render::TextureDesc& desc);
    /// A new object `name` under `parent` (the root when null) drawing `mesh` in a material of its own: `color`
    /// (white keeps the vertex colours), `gloss`, and the shader.
    core::GameObject& Draw(const std::string& name, render::MeshHandle mesh, const core::Vec4& color, float gloss,
                           render::ShaderKind shader = render::ShaderKind::Standard, core::Transform* parent = nullptr);
    /// A new object `name` under `parent` (the root when null) drawing `mesh` in a copy of `material`.
    core::GameObject& Draw(const std::string& name, render::MeshHandle mesh, const render::Material& material,
                           core::Transform* parent = nullptr);
    /// Like Draw, for small props merged per district that need not be drawn far: each level of `levels` (nearest
    /// first, at least one) is drawn from where the one before it ends out to its own distance, cell by cell, and
    /// nothing beyond the last: a renderer each on the returned object, the nearest level's first.
    core::GameObject& DrawProps(const std::string& name, std::span<const PropDetail> levels, const core::Vec4& color,
                                float gloss, render::ShaderKind shader = render::ShaderKind::Standard);
    /// Like DrawProps, for one prop of many that share their models and `material` (made with Material): a new
    /// object `name` under `parent`, so that the props of one model go out as the instances of one draw.
    core::GameObject& DrawShared(const std::string& name, core::Transform& parent, std::span<const PropDetail> levels,
                                 render::MaterialHandle material);
    /// A material the scene frees when it ends: `color` (white keeps the vertex colours), `gloss`, and the shader.
    [[nodiscard]] render::MaterialHandle Material(const std::string& name, const core::Vec4& color, float gloss,
                                                  render::ShaderKind shader = render::ShaderKind::Standard);
    /// A new object `name` under `parent` with a box collider of `size` centred at `centre`, turned by `rotation`.
    core::GameObject& Solid(const std::string& name, core::Transform& parent, const core::Vec3& centre,
                            const core::Vec3& size, const core::Quat& rotation = core::QuatIdentity());
    /// Hands `material` to the scene, which frees it when it ends.
    render::MaterialHandle Keep(render::MaterialHandle material);

  private:
    core::GameObject& Place(const std::string& name, render::MeshHandle mesh, render::MaterialHandle material,
                            core::Transform* parent);

    core::Scene* m_scene;
    render::AssetCache* m_assets;
    core::Transform* m_root = nullptr;
    SceneMaterials* m_materials = nullptr;
};

} // namespace sf::scenes
