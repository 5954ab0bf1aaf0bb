#include "scenes/city_world.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "props/skyboxrotation.h"
#include "scenes/city_blocks.h"
#include "scenes/city_furniture.h"
#include "scenes/city_looks.h"
#include "scenes/city_painter.h"
#include "scenes/city_river.h"
#include "scenes/city_traffic.h"
#include "state/global_scripts.h"

namespace sf::scenes
{
namespace
{

using core::Vec3;

constexpr float kEdgeWallHeight = 600.0f;

// The droids walk the streets, the pavements and the parks of a square kilometre. The build's cost grows with the
// number of cells: one-metre cells keep it quick, and the streets (14 m) and pavements are wide enough that nothing
// finer is needed; a droid keeps a cell (1 m, more than its 0.6 m radius) from walls and posts.
nav::NavMeshDesc CityNavMesh()
{
    nav::NavMeshDesc desc;
    desc.cellSize = 1.0f;
    desc.cellHeight = 0.2f;
    desc.tileSizeCells = 128;
    // A path across the whole city visits many polygons (the polygons read off the boxes follow the cells, and are
    // more and smaller than the voxels' would be).
    desc.maxSearchNodes = 32768;
    // Nothing walks on the river bed or climbs onto a roof (the lowest building stands 11.5 m): leaving both out
    // spares the build most of the city's area.
    desc.walkableMinY = -1.0f;
    desc.walkableMaxY = 8.0f;
    // The city is built of boxes under open sky, with nothing walkable under anything else: its floor is read
    // straight off the boxes' tops, far quicker than voxelising a square kilometre.
    desc.source = nav::NavSurfaceSource::SolidTops;
    return desc;
}

void Environment(CityPainter& painter, const CityLookDesc& look, render::AssetCache& assets)
{
    render::Material sky(render::ShaderKind::Sky, "CitySky");
    sky.SetColor("_SkyTint", look.skyTint);
    sky.SetColor("_HorizonColor", look.horizon);
    sky.SetColor("_SunColor", look.skySun);
    sky.SetFloat("_Exposure", look.skyExposure);
    core::GameObject& environment = painter.GetScene().CreateObject("Environment", &painter.GetRoot());
    auto* settings = environment.AddComponent<render::RenderSettings>();
    settings->SetSkyMaterial(painter.Keep(assets.CreateMaterial(sky)));
    settings->SetAmbientColor(look.ambient);
    settings->SetFog(look.fog);
    settings->SetShadowDistance(80.0f);
    // The clouds drift: the sky turns slowly with the game clock.
    environment.AddComponent<props::skyboxrotation>()->speed = look.skyTurnDegPerSecond;
}

void Sun(CityPainter& painter, const CityLookDesc& look)
{
    core::GameObject& sun = painter.GetScene().CreateObject("Sun", &painter.GetRoot());
    sun.GetTransform().SetRotation(core::Euler(look.sunEulerDeg.x, look.sunEulerDeg.y, look.sunEulerDeg.z));
    auto* light = sun.AddComponent<render::Light>(render::LightType::Directional);
    light->SetColor(look.sunColor);
    light->SetIntensity(look.sunIntensity);
    light->SetShadows(true);
}

// Unseen walls along the ground's edge, as high as anything flies: nothing drives or flies off the world.
void EdgeWalls(CityPainter& painter)
{
    const float edge = kCityHalfSize + kCityMargin;
    for (const Vec3 side :
         {Vec3(1.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, -1.0f)})
    {
        const Vec3 across = side.x != 0.0f ? Vec3(1.0f, 0.0f, 2.0f * edge) : Vec3(2.0f * edge, 0.0f, 1.0f);
        (void)painter.Solid("EdgeWall", painter.GetRoot(),
                            side * (edge + 0.5f) + Vec3(0.0f, kEdgeWallHeight * 0.5f, 0.0f),
                            across + Vec3(0.0f, kEdgeWallHeight, 0.0f));
    }
}

} // namespace

const CityLayout& GetCityLayout()
{
    static const CityLayout layout = CityLayout::Generate(kCitySeed);
    return layout;
}

void BuildCityWorld(core::SceneBuild& build, render::RenderSystem& render, const core::Vec3& start)
{
    const CityLookDesc& look = DescribeCityLook(CityLookForLevel(state::GlobalScripts::CurrLevelIndex));
    const CityLayout& layout = GetCityLayout();
    CityPainter painter(build.GetScene(), render, "City");
    auto* navigation = painter.GetRoot().GetGameObject().AddComponent<nav::NavMeshSettings>();
    navigation->desc = CityNavMesh();
    // The droids of a level stand round its start: the tiles there are built first.
    navigation->buildFirstNear = {start};
    Environment(painter, look, render.GetAssets());
    Sun(painter, look);
    // The meshes are the heavy part of a first load: a stage each, so that a background load's progress moves.
    build.AddStage(
        [painter, &layout]() mutable
        {
            BuildCityGround(painter, layout);
            BuildCityRiver(painter, layout);
            EdgeWalls(painter);
        });
    build.AddStage([painter, &layout, &look]() mutable { BuildCityFurniture(painter, layout, look); });
    build.AddStage([painter, &layout, &look]() mutable { BuildCityBuildings(painter, layout, look); });
    build.AddStage([painter, &layout, start]() mutable { BuildCityTraffic(painter, layout, start); });
}

} // namespace sf::scenes
