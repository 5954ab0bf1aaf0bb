#include "scenes/city_minimap.h"

#include "engine/core/cache_folder.h"
#include "engine/core/file_system.h"
#include "engine/core/scene.h"
#include "engine/render/asset_cache.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "platform/minimap.h"
#include "scenes/city_map.h"
#include "scenes/city_map_cache.h"
#include "scenes/city_world.h"
#include "scenes/minimap_marker_pose.h"
#include "scenes/model_painter.h"
#include "scenes/scene_materials.h"

namespace sf::scenes
{

namespace
{

// Markers float this high over their objects: above every roof, so that the minimap shows them over the picture.
constexpr float kMarkerHeight = 30.0f;

// One square on the ground under the whole picture, its corners at the picture's corners (north edge at +Z).
render::MeshData PictureQuad(const CityMapArea& area)
{
    render::MeshData quad;
    const float h = area.halfSize;
    for (const core::Vec2 corner :
         {core::Vec2(-1.0f, -1.0f), core::Vec2(-1.0f, 1.0f), core::Vec2(1.0f, 1.0f), core::Vec2(1.0f, -1.0f)})
    {
        render::Vertex v;
        v.position = core::Vec3(corner.x * h, 0.0f, corner.y * h);
        v.normal = core::Vec3(0.0f, 1.0f, 0.0f);
        v.uv = area.PixelAt(v.position) / static_cast<float>(area.sizePx);
        (void)quad.AddVertex(v);
    }
    // Clockwise from above (-X-Z, -X+Z, +X+Z, +X-Z), so the quad faces up.
    quad.AddQuad(0, 1, 2, 3);
    return quad;
}

void AddPicture(core::GameObject& camera, render::RenderSystem& render, CityLook look)
{
    render::AssetCache& assets = render.GetAssets();
    const CityMapArea area;
    core::PosixFileSystem fs;
    render::Image painted = CachedCityMap(core::CacheFolder(core::DataPaths::ReadProcessEnvironment), fs,
                                          GetCityLayout(), DescribeCityLook(look), area);
    const render::TextureHandle texture = assets.CreateTexture(std::move(painted), {.mipmaps = false}, "city/map");
    render::MeshHandle quad = assets.FindMesh("city/map-quad");
    if (!quad)
    {
        quad = assets.CreateMesh(PictureQuad(area), "city/map-quad");
    }
    render::Material material(render::ShaderKind::Unlit, "CityMap");
    material.SetTexture("_MainTex", texture);
    const render::MaterialHandle handle = assets.CreateMaterial(material);
    auto* owned = camera.AddComponent<SceneMaterials>();
    owned->Add(handle);
    owned->Add(texture);

    // Not under the camera: the picture stays on the ground while the camera moves and turns above it.
    core::GameObject& picture = camera.GetScene().CreateObject(kMinimapPictureName);
    picture.SetLayer(platform::kMinimapLayer);
    auto* renderer = picture.AddComponent<render::MeshRenderer>(quad, handle);
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
}

} // namespace

core::GameObject& BuildCityMinimap(core::Scene& scene, render::RenderSystem* render, CityLook look)
{
    core::GameObject& map = scene.CreateObject("MinimapCamera");
    auto* view = map.AddComponent<render::Camera>();
    view->SetOrthographic(true);
    view->SetOrthographicSize(70.0f);
    view->SetNearClipPlane(1.0f);
    view->SetFarClipPlane(400.0f);
    view->SetDepth(5.0f);
    view->SetClearFlags(render::CameraClear::SolidColor);
    view->SetBackgroundColor({0.10f, 0.11f, 0.13f, 1.0f});
    // A map is read, not looked through: the fog of the street view stays out of it.
    view->SetFogged(false);
    // The map picture and the markers: the city itself is in the picture.
    view->SetCullingMask(1u << platform::kMinimapLayer);
    // Under the pause button in the top right corner (viewport origin at the bottom left).
    view->SetViewportRect({0.80f, 0.50f, 0.185f, 0.33f});
    map.AddComponent<platform::Minimap>();
    if (render != nullptr)
    {
        AddPicture(map, *render, look);
    }
    return map;
}

void AddMinimapMarker(core::GameObject& object, ModelPainter& painter, MinimapMarkerKind kind)
{
    core::GameObject& marker = object.GetScene().CreateObject(platform::kMinimapMarkerName, &object.GetTransform());
    marker.GetTransform().SetLocalPosition(core::Vec3(0.0f, kMarkerHeight, 0.0f));
    marker.SetLayer(platform::kMinimapLayer);
    switch (kind)
    {
    case MinimapMarkerKind::Droid:
        painter.Draw(
            marker, "minimap/droid", [] { return render::MakeCone(2.4f, 0.5f, 4); },
            core::Vec4(0.95f, 0.22f, 0.30f, 1.0f), 0.0f);
        break;
    case MinimapMarkerKind::Shooter:
        painter.Draw(
            marker, "minimap/shooter", [] { return render::MakeCone(2.4f, 0.5f, 6); },
            core::Vec4(0.70f, 0.12f, 0.14f, 1.0f), 0.0f);
        break;
    case MinimapMarkerKind::Rescue:
        painter.Draw(
            marker, "minimap/rescue", [] { return render::MakeTorus(3.0f, 0.8f, 16, 4); },
            core::Vec4(1.0f, 0.48f, 0.10f, 1.0f), 0.0f);
        break;
    case MinimapMarkerKind::Raider:
        painter.Draw(
            marker, "minimap/raider",
            [] {
                return render::MakeBox({3.2f, 0.5f, 4.4f});
            },
            core::Vec4(0.82f, 0.10f, 0.42f, 1.0f), 0.0f);
        // Spawn points scale what they drop: the marker undoes its object's scale and tilt.
        marker.AddComponent<MinimapMarkerPose>()->height = kMarkerHeight;
        break;
    }
    // Seen from above only: no shadow falls from it onto the streets, nor onto it from the buildings.
    if (auto* renderer = marker.GetComponent<render::MeshRenderer>())
    {
        renderer->SetCastShadows(false);
        renderer->SetReceiveShadows(false);
    }
}

} // namespace sf::scenes
