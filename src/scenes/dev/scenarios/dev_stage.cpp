/*
 * Builds the shared surroundings of the development scenes in two independent halves, the 3D stage
 * and the text overlay, and hands out meshes and materials for whatever the scene adds. Each half
 * asks the engine for its own subsystem and stops early without it, so ground, collider and camera
 * objects exist even when nothing is drawn. Textures and meshes are looked up by name in the asset
 * cache before being made, while materials are created on each call. A script on the overlay
 * canvas keeps the status text current once FollowStatus has been called.
 */
#include "scenes/dev/scenarios/dev_stage.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

#include <string>

namespace sf::scenes::dev
{
namespace
{

using core::Vec3;
using core::Vec4;

// Must cover the lowest overlay line: the status text starts at 68 and is 22 high, so it ends at
// 90 and leaves 6 units below.
constexpr float kBandHeight = 96.0f;

/// Keeps a text showing what a function describes.
class StatusLine final : public core::Script
{
  public:
    explicit StatusLine(ui::Text& text, std::function<std::string()> describe)
        : m_text(&text), m_describe(std::move(describe))
    {
    }

  protected:
    void LateUpdate() override
    {
        // The reference is resolved on each update, and describe is not called when the text is
        // gone.
        if (ui::Text* text = m_text.Get())
        {
            text->SetText(m_describe());
        }
    }

  private:
    core::Ref<ui::Text> m_text;
    std::function<std::string()> m_describe;
};

// Called only once BuildStage has found the render system, since it needs the asset cache for the
// sky material.
void BuildEnvironment(core::Scene& scene, render::AssetCache& assets)
{
    core::GameObject& env = scene.CreateObject("Environment");
    auto& settings = *env.AddComponent<render::RenderSettings>();
    settings.SetSkyMaterial(assets.CreateMaterial(render::Material(render::ShaderKind::Sky, "Dev Sky")));
    settings.SetAmbientColor(Vec3(0.26f, 0.28f, 0.34f));
    settings.SetFog({.enabled = true, .color = Vec3(0.72f, 0.80f, 0.90f), .start = 30.0f, .end = 120.0f});
    settings.SetShadowDistance(40.0f);

    core::GameObject& sun = scene.CreateObject("Sun");
    sun.GetTransform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
    sun.GetTransform().SetEulerAngles(Vec3(48.0f, 35.0f, 0.0f));
    auto& light = *sun.AddComponent<render::Light>(render::LightType::Directional);
    light.SetColor(Vec3(1.0f, 0.96f, 0.88f));
    light.SetIntensity(0.95f);
    light.SetShadows(true);
    light.SetShadowStrength(0.8f);
}

render::MaterialHandle CheckerMaterial(render::AssetCache& assets)
{
    // Two by two squares, tiled by the material so that each square is one metre of ground.
    render::TextureHandle texture = assets.FindTexture("dev-checker");
    // The pixels are painted only when the cache has no texture of this name; later stages reuse
    // it.
    if (texture.IsNull())
    {
        constexpr int kSize = 64;
        render::Image checker = render::Image::Solid(kSize, kSize, Vec4(1.0f));
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                // Integer division by 32 tells which half a pixel is in: (0,0) sums to 0 and is
                // dark, (32,0) sums to 1 and is light, (32,32) sums to 2 and is dark again. Equal
                // colours on opposite corners let the pattern repeat without a visible join.
                const bool dark = ((x / (kSize / 2)) + (y / (kSize / 2))) % 2 == 0;
                checker.SetPixel(x, y, dark ? Vec4(0.30f, 0.33f, 0.36f, 1.0f) : Vec4(0.42f, 0.45f, 0.48f, 1.0f));
            }
        }
        texture = assets.CreateTexture(std::move(checker), {.smooth = true, .repeat = true}, "dev-checker");
    }
    // The material is made per call although the texture is shared, because BuildStage then writes
    // a tiling into it that depends on the size of its own ground.
    render::Material ground(render::ShaderKind::Standard, "Dev Ground");
    ground.SetTexture("_MainTex", texture);
    ground.SetFloat("_Glossiness", 0.05f);
    return assets.CreateMaterial(ground);
}

} // namespace

Stage BuildStage(core::Scene& scene, const StageDesc& desc)
{
    auto* render = scene.GetEngine().GetSubsystem<render::RenderSystem>();
    Stage stage;

    // Everything down to the render check is made with or without a renderer, so a headless run
    // gets the same ground collider and camera object.
    stage.ground = &scene.CreateObject("Ground");
    if (desc.solidGround)
    {
        // A thick slab rather than a plane: fast bodies cannot tunnel through it in one step.
        auto& slab = *stage.ground->AddComponent<physics::BoxCollider>();
        slab.SetSize(Vec3(desc.groundSize, 1.0f, desc.groundSize));
        // With a thickness of 1, a centre at -0.5 makes the slab span y = -1 to 0, which puts its
        // top level with the drawn plane.
        slab.SetCenter(Vec3(0.0f, -0.5f, 0.0f));
    }

    stage.camera = &scene.CreateObject("Main Camera");
    stage.camera->SetTag("MainCamera");
    stage.camera->GetTransform().SetPosition(desc.cameraPosition);
    stage.camera->GetTransform().LookAt(desc.cameraTarget);

    if (render == nullptr)
    {
        return stage;
    }
    render::AssetCache& assets = render->GetAssets();
    BuildEnvironment(scene, assets);
    // The edge length in whole metres is part of the cache key: a 40 m ground is stored as
    // "dev-ground-40".
    const std::string planeName = "dev-ground-" + std::to_string(static_cast<int>(desc.groundSize));
    render::MeshHandle plane = assets.FindMesh(planeName);
    if (plane.IsNull())
    {
        render::MeshData data = render::MakePlane(desc.groundSize, desc.groundSize, 8);
        plane = assets.CreateMesh(std::move(data), planeName);
    }
    render::MaterialHandle checker = CheckerMaterial(assets);
    if (render::Material* material = assets.GetMaterial(checker))
    {
        // One repeat of the texture holds two squares and covers 2 m, so a 40 m ground needs 20
        // repeats per axis.
        const float tiles = desc.groundSize * 0.5f;
        material->SetColor("_MainTex_ST", Vec4(tiles, tiles, 0.0f, 0.0f));
    }
    auto& renderer = *stage.ground->AddComponent<render::MeshRenderer>(plane, checker);
    // The ground is the lowest thing in the stage and has nothing beneath it to shade.
    renderer.SetCastShadows(false);

    auto& camera = *stage.camera->AddComponent<render::Camera>();
    camera.SetFieldOfView(desc.fieldOfViewDeg);
    return stage;
}

Overlay CreateOverlay(core::Scene& scene, std::string_view title, std::string_view help)
{
    // Without a UI the returned pointers are all null; callers test canvas or status before using
    // them.
    if (ui::FindUiSystem(scene.GetEngine()) == nullptr)
    {
        return {};
    }
    Overlay overlay;
    overlay.canvas = &ui::CreateCanvas(scene, "Overlay", 10);
    // Anchored to both upper corners with a width delta of 0, the band follows the canvas width
    // and hangs down from its top edge.
    ui::Image& band = ui::CreateImage(
        *overlay.canvas, "Band",
        {.anchorMin = {0.0f, 1.0f}, .anchorMax = {1.0f, 1.0f}, .pivot = {0.5f, 1.0f}, .sizeDelta = {0.0f, kBandHeight}},
        {}, ui::Color(0.05f, 0.07f, 0.10f, 0.72f));
    // The band is decoration and must not catch pointer events meant for widgets.
    band.SetRaycastTarget(false);
    core::GameObject& bandObject = band.GetGameObject();
    // Places one text line in the band; `top` counts downwards from the band's upper edge. The
    // offset of 20 and the width delta of -40 together leave a margin of 20 on both sides.
    const auto line = [&](std::string_view name, float top, float height, const ui::TextDesc& text)
    {
        ui::RectLayout layout{.anchorMin = {0.0f, 1.0f},
                              .anchorMax = {1.0f, 1.0f},
                              .pivot = {0.0f, 1.0f},
                              .anchoredPosition = {20.0f, -top},
                              .sizeDelta = {-40.0f, height}};
        return &ui::CreateText(bandObject, name, layout, text);
    };
    overlay.title = line("Title", 8.0f, 36.0f,
                         {.text = std::string(title),
                          .fontSize = 30.0f,
                          .color = {1.0f, 1.0f, 1.0f, 1.0f},
                          .bold = true,
                          .wrap = false});
    overlay.help = line("Help", 44.0f, 22.0f,
                        {.text = std::string(help), .fontSize = 18.0f, .color = {0.80f, 0.86f, 0.94f, 1.0f}});
    overlay.status = line("Status", 68.0f, 22.0f, {.text = "", .fontSize = 18.0f, .color = {1.0f, 0.85f, 0.35f, 1.0f}});
    return overlay;
}

ui::Button& CreateDevButton(core::GameObject& parent, std::string_view name, const ui::RectLayout& layout,
                            std::string_view label)
{
    ui::Button& button = ui::CreateButton(parent, name, layout, label);
    if (auto* image = button.GetGameObject().GetComponent<ui::Image>())
    {
        image->SetColor(ui::Color(0.20f, 0.45f, 0.78f, 1.0f));
    }
    // The label is found by the child name "Text". If that child or its text component is absent,
    // the button is still returned, with its label style unchanged.
    core::Transform* labelObject = button.GetTransform().Find("Text");
    if (auto* text = labelObject != nullptr ? labelObject->GetGameObject().GetComponent<ui::Text>() : nullptr)
    {
        text->SetColor(ui::Color(1.0f, 1.0f, 1.0f, 1.0f));
        text->SetBold(true);
        text->SetFontSize(20.0f);
    }
    return button;
}

void FollowStatus(const Overlay& overlay, std::function<std::string()> describe)
{
    // CreateOverlay sets canvas and status together, so a status text implies a canvas to carry
    // the script.
    if (overlay.status != nullptr)
    {
        overlay.canvas->AddComponent<StatusLine>(*overlay.status, std::move(describe));
    }
}

DevLooks::DevLooks(core::Scene& scene)
{
    // The pointer is borrowed from the render system. When it stays null, each method below takes
    // its early return, so builders can call them without checking first.
    if (auto* render = scene.GetEngine().GetSubsystem<render::RenderSystem>())
    {
        m_assets = &render->GetAssets();
    }
}

render::MeshHandle DevLooks::Mesh(const std::string& name, const std::function<render::MeshData()>& make) const
{
    if (m_assets == nullptr)
    {
        return {};
    }
    // The name alone decides a hit: `make` runs only on a miss, and a different shape asked for
    // under a used name yields the mesh already cached.
    const render::MeshHandle found = m_assets->FindMesh(name);
    return found.IsNull() ? m_assets->CreateMesh(make(), name) : found;
}

render::MeshHandle DevLooks::UnitBox() const
{
    return Mesh("dev-unit-box", [] { return render::MakeBox(Vec3(1.0f)); });
}

render::MeshHandle DevLooks::UnitSphere() const
{
    return Mesh("dev-unit-sphere", [] { return render::MakeSphere(0.5f, 24, 16); });
}

render::MeshHandle DevLooks::UnitCapsule() const
{
    return Mesh("dev-unit-capsule", [] { return render::MakeCapsule(0.25f, 1.0f, 16, 6); });
}

render::MaterialHandle DevLooks::Surface(std::string_view name, const Vec4& color, float glossiness) const
{
    if (m_assets == nullptr)
    {
        return {};
    }
    // Unlike Mesh, there is no lookup by name, so builders that share a look among many objects
    // should call this once and keep the handle, as the block grid does with its two.
    render::Material material(render::ShaderKind::Standard, name);
    material.SetMainColor(color);
    material.SetFloat("_Glossiness", glossiness);
    // Blending is switched on only for translucent colours; an alpha of exactly 1 keeps the
    // material's default mode.
    if (color.w < 1.0f)
    {
        material.SetBlendMode(render::BlendMode::Alpha);
    }
    return m_assets->CreateMaterial(material);
}

render::MaterialHandle DevLooks::Glow(std::string_view name, const Vec4& color) const
{
    if (m_assets == nullptr)
    {
        return {};
    }
    render::Material material(render::ShaderKind::Unlit, name);
    material.SetMainColor(color);
    return m_assets->CreateMaterial(material);
}

render::MeshRenderer* DevLooks::Attach(core::GameObject& object, render::MeshHandle mesh,
                                       render::MaterialHandle material) const
{
    // Callers that want to adjust the renderer must test the result, which is null when nothing is
    // drawn.
    if (m_assets == nullptr)
    {
        return nullptr;
    }
    return object.AddComponent<render::MeshRenderer>(mesh, material);
}

} // namespace sf::scenes::dev
