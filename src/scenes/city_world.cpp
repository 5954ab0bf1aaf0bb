#include "scenes/city_world.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "props/rotation.h"
#include "props/skyboxrotation.h"
#include "scenes/city_looks.h"
#include "scenes/scene_materials.h"
#include "state/global_scripts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

// Streets run along every multiple of kBlockPitch on X and Z (so through the origin); blocks fill the squares.
constexpr float kBlockPitch = 56.0f;
constexpr float kRoadWidth = 14.0f;
constexpr float kBlockSize = kBlockPitch - kRoadWidth;
constexpr int kBlocksPerSide = 6; // three on each side of the origin
constexpr float kKerbHeight = 0.25f;
constexpr float kStoreyHeight = 3.5f;
constexpr float kEdgeWallHeight = 600.0f;
// Fixed seed: the city is the same in every level and every run.
constexpr uint32_t kLayoutSeed = 20;

// Facade colours: concrete, sandstone, brick, slate, white render.
constexpr std::array<Vec4, 5> kFacades = {Vec4(0.62f, 0.62f, 0.60f, 1.0f), Vec4(0.76f, 0.68f, 0.54f, 1.0f),
                                          Vec4(0.56f, 0.32f, 0.26f, 1.0f), Vec4(0.38f, 0.42f, 0.48f, 1.0f),
                                          Vec4(0.86f, 0.85f, 0.82f, 1.0f)};
constexpr Vec4 kRoof{0.28f, 0.28f, 0.30f, 1.0f};
// Towers of this many storeys or more carry a wind turbine on the roof.
constexpr int kTurbineStoreys = 14;

struct Building
{
    Vec3 centre; // of its footprint, at ground level
    Vec3 size;
    Vec4 facade;
};

// Two to four buildings on each block, on its four lots, with heights from low shops to towers.
std::vector<Building> LayOutBuildings()
{
    std::mt19937 random(kLayoutSeed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Building> buildings;
    const float lot = kBlockSize * 0.5f;
    for (int bx = -kBlocksPerSide / 2; bx < kBlocksPerSide / 2; ++bx)
    {
        for (int bz = -kBlocksPerSide / 2; bz < kBlocksPerSide / 2; ++bz)
        {
            const Vec3 block((static_cast<float>(bx) + 0.5f) * kBlockPitch, 0.0f,
                             (static_cast<float>(bz) + 0.5f) * kBlockPitch);
            // Towers stand in the middle of the city, low buildings at its edge.
            const float centrality = 1.0f - glm::length(Vec3(block.x, 0.0f, block.z)) / (kCityHalfSize * 1.2f);
            for (int lx = 0; lx < 2; ++lx)
            {
                for (int lz = 0; lz < 2; ++lz)
                {
                    if (unit(random) < 0.18f)
                    {
                        continue; // an open lot: a yard or a square
                    }
                    const float width = lot * (0.62f + 0.3f * unit(random));
                    const float depth = lot * (0.62f + 0.3f * unit(random));
                    const int storeys = 3 + static_cast<int>(unit(random) * (4.0f + 14.0f * centrality));
                    const Vec3 offset((static_cast<float>(lx) - 0.5f) * lot, 0.0f,
                                      (static_cast<float>(lz) - 0.5f) * lot);
                    const auto facade = static_cast<size_t>(unit(random) * static_cast<float>(kFacades.size()));
                    buildings.push_back({block + offset,
                                         Vec3(width, static_cast<float>(storeys) * kStoreyHeight + 1.0f, depth),
                                         kFacades[std::min(facade, kFacades.size() - 1)]});
                }
            }
        }
    }
    return buildings;
}

int StoreysOf(const Building& b)
{
    return static_cast<int>((b.size.y - 1.0f) / kStoreyHeight);
}

// The band of windows on each storey of every building, in one mesh (white: the look's material colours it).
render::MeshData WindowsMesh(const std::vector<Building>& buildings)
{
    const render::MeshData box = render::MakeBox();
    render::MeshData mesh;
    for (const Building& b : buildings)
    {
        const Vec3 base = b.centre + Vec3(0.0f, kKerbHeight, 0.0f);
        for (int s = 0; s < StoreysOf(b); ++s)
        {
            const float y = static_cast<float>(s) * kStoreyHeight + 2.0f;
            mesh.Append(box,
                        render::PartMatrix(base + Vec3(0.0f, y, 0.0f), core::QuatIdentity(),
                                           Vec3(b.size.x + 0.1f, 1.2f, b.size.z + 0.1f)),
                        Vec4(1.0f));
        }
    }
    return mesh;
}

// Every building in one mesh: its walls and a roof slab.
render::MeshData BuildingsMesh(const std::vector<Building>& buildings)
{
    const render::MeshData box = render::MakeBox();
    render::MeshData mesh;
    for (const Building& b : buildings)
    {
        const Vec3 base = b.centre + Vec3(0.0f, kKerbHeight, 0.0f);
        mesh.Append(box, render::PartMatrix(base + Vec3(0.0f, b.size.y * 0.5f, 0.0f), core::QuatIdentity(), b.size),
                    b.facade);
        mesh.Append(box,
                    render::PartMatrix(base + Vec3(0.0f, b.size.y + 0.2f, 0.0f), core::QuatIdentity(),
                                       Vec3(b.size.x + 0.6f, 0.4f, b.size.z + 0.6f)),
                    kRoof);
    }
    return mesh;
}

// The pavement of every block, raised by a kerb.
render::MeshData PavementsMesh()
{
    const render::MeshData box = render::MakeBox();
    render::MeshData mesh;
    for (int bx = -kBlocksPerSide / 2; bx < kBlocksPerSide / 2; ++bx)
    {
        for (int bz = -kBlocksPerSide / 2; bz < kBlocksPerSide / 2; ++bz)
        {
            const Vec3 centre((static_cast<float>(bx) + 0.5f) * kBlockPitch, kKerbHeight * 0.5f,
                              (static_cast<float>(bz) + 0.5f) * kBlockPitch);
            mesh.Append(box,
                        render::PartMatrix(centre, core::QuatIdentity(), Vec3(kBlockSize, kKerbHeight, kBlockSize)),
                        Vec4(0.66f, 0.66f, 0.64f, 1.0f));
        }
    }
    return mesh;
}

// Dashed centre lines along every street, broken at the crossings.
render::MeshData MarkingsMesh()
{
    const render::MeshData box = render::MakeBox();
    render::MeshData mesh;
    constexpr float kDash = 3.0f;
    constexpr float kGap = 5.0f;
    const Vec4 white(0.92f, 0.92f, 0.88f, 1.0f);
    for (int line = -kBlocksPerSide / 2; line <= kBlocksPerSide / 2; ++line)
    {
        const float across = static_cast<float>(line) * kBlockPitch;
        for (float along = -kCityHalfSize; along < kCityHalfSize; along += kDash + kGap)
        {
            // No dashes inside a crossing.
            const float fromCrossing = std::fmod(std::fabs(along) + kRoadWidth * 0.5f, kBlockPitch);
            if (fromCrossing < kRoadWidth)
            {
                continue;
            }
            mesh.Append(box,
                        render::PartMatrix(Vec3(across, 0.02f, along), core::QuatIdentity(), Vec3(0.3f, 0.02f, kDash)),
                        white);
            mesh.Append(box,
                        render::PartMatrix(Vec3(along, 0.02f, across), core::QuatIdentity(), Vec3(kDash, 0.02f, 0.3f)),
                        white);
        }
    }
    return mesh;
}

constexpr float kLampSpacing = 21.0f;
constexpr float kKerbInset = 1.0f;

// A street lamp: its foot on the kerb and the side of the block it stands on (its head leans over the road).
struct Lamp
{
    Vec3 foot;
    float side;

    Vec3 Head() const { return foot + Vec3(side * 0.7f, 6.0f, 0.0f); }
};

// The centre of every block at kerb height.
std::vector<Vec3> BlockCentres()
{
    std::vector<Vec3> centres;
    for (int bx = -kBlocksPerSide / 2; bx < kBlocksPerSide / 2; ++bx)
    {
        for (int bz = -kBlocksPerSide / 2; bz < kBlocksPerSide / 2; ++bz)
        {
            centres.emplace_back((static_cast<float>(bx) + 0.5f) * kBlockPitch, kKerbHeight,
                                 (static_cast<float>(bz) + 0.5f) * kBlockPitch);
        }
    }
    return centres;
}

// The lamps on the two kerbs of each block that face the streets along Z.
std::vector<Lamp> Lamps()
{
    std::vector<Lamp> lamps;
    const float edge = kBlockSize * 0.5f - kKerbInset;
    for (const Vec3& centre : BlockCentres())
    {
        for (float along = -kLampSpacing; along <= kLampSpacing; along += kLampSpacing)
        {
            for (float side : {-1.0f, 1.0f})
            {
                lamps.push_back({centre + Vec3(side * edge, 0.0f, along), side});
            }
        }
    }
    return lamps;
}

// The heads of the street lamps (white: the look's material colours them).
render::MeshData LampHeadsMesh()
{
    const render::MeshData head = render::MakeBox(Vec3(0.5f, 0.25f, 1.4f));
    render::MeshData mesh;
    for (const Lamp& lamp : Lamps())
    {
        mesh.Append(head, render::PartMatrix(lamp.Head(), core::Euler(0.0f, 90.0f, 0.0f)), Vec4(1.0f));
    }
    return mesh;
}

// Lamp posts along the kerbs and trees at the block corners.
render::MeshData StreetFurnitureMesh()
{
    const render::MeshData pole = render::MakeCylinder(0.12f, 6.0f, 8);
    const render::MeshData trunk = render::MakeCylinder(0.25f, 2.6f, 8);
    const render::MeshData crown = render::MakeSphere(1.8f, 12, 8);
    const Vec4 steel(0.30f, 0.31f, 0.33f, 1.0f);
    const Vec4 bark(0.36f, 0.25f, 0.16f, 1.0f);
    const Vec4 leaves(0.22f, 0.46f, 0.20f, 1.0f);
    render::MeshData mesh;
    for (const Lamp& lamp : Lamps())
    {
        mesh.Append(pole, render::PartMatrix(lamp.foot + Vec3(0.0f, 3.0f, 0.0f)), steel);
    }
    const float edge = kBlockSize * 0.5f - kKerbInset;
    for (const Vec3& centre : BlockCentres())
    {
        for (float cx : {-1.0f, 1.0f})
        {
            for (float cz : {-1.0f, 1.0f})
            {
                const Vec3 foot = centre + Vec3(cx * (edge - 1.0f), 0.0f, cz * (edge - 1.0f));
                mesh.Append(trunk, render::PartMatrix(foot + Vec3(0.0f, 1.3f, 0.0f)), bark);
                mesh.Append(crown, render::PartMatrix(foot + Vec3(0.0f, 3.9f, 0.0f)), leaves);
            }
        }
    }
    return mesh;
}

class WorldBuilder
{
  public:
    WorldBuilder(core::Scene& scene, render::RenderSystem& render, const CityLookDesc& look)
        : m_scene(scene), m_assets(render.GetAssets()), m_look(&look)
    {
    }

    // The root, its materials, the sky and the sun: the part every later stage hangs its objects on.
    void Begin()
    {
        core::GameObject& root = m_scene.CreateObject("City");
        m_root = &root.GetTransform();
        m_materials = root.AddComponent<SceneMaterials>();
        Environment();
        Sun();
    }

    void Ground()
    {
        core::GameObject& ground =
            Draw("Ground",
                 Mesh("city/ground", []
                      { return render::MakePlane(2.0f * kCityHalfSize + 200.0f, 2.0f * kCityHalfSize + 200.0f, 8); }),
                 Vec4(0.20f, 0.21f, 0.23f, 1.0f), 0.15f);
        auto* groundCollider = ground.AddComponent<physics::BoxCollider>();
        groundCollider->SetSize(Vec3(2.0f * kCityHalfSize + 200.0f, 1.0f, 2.0f * kCityHalfSize + 200.0f));
        groundCollider->SetCenter(Vec3(0.0f, -0.5f, 0.0f));
        // Unseen walls along the ground's edge, as high as anything flies: nothing drives or flies off the world.
        const float edge = kCityHalfSize + 100.0f;
        for (const Vec3 side :
             {Vec3(1.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, -1.0f)})
        {
            core::GameObject& wall = m_scene.CreateObject("EdgeWall", m_root);
            wall.GetTransform().SetPosition(side * (edge + 0.5f) + Vec3(0.0f, kEdgeWallHeight * 0.5f, 0.0f));
            const Vec3 across = side.x != 0.0f ? Vec3(1.0f, 0.0f, 2.0f * edge) : Vec3(2.0f * edge, 0.0f, 1.0f);
            wall.AddComponent<physics::BoxCollider>()->SetSize(across + Vec3(0.0f, kEdgeWallHeight, 0.0f));
        }
        (void)Draw("Pavements", Mesh("city/pavements", PavementsMesh), Vec4(1.0f), 0.1f);
        (void)Draw("RoadMarkings", Mesh("city/markings", MarkingsMesh), Vec4(1.0f), 0.2f);
    }

    void StreetFurniture()
    {
        (void)Draw("StreetFurniture", Mesh("city/furniture", StreetFurnitureMesh), Vec4(1.0f), 0.25f);
        const Vec4 lampGlass(1.0f, 0.93f, 0.70f, 1.0f);
        (void)Draw("LampHeads", Mesh("city/lamp-heads", LampHeadsMesh), lampGlass, 0.4f,
                   m_look->streetLightsOn ? render::ShaderKind::Unlit : render::ShaderKind::Standard);
        if (m_look->streetLightsOn)
        {
            StreetLights();
        }
    }

    void Buildings()
    {
        const std::vector<Building> buildings = LayOutBuildings();
        core::GameObject& blocks =
            Draw("Buildings", Mesh("city/buildings", [&] { return BuildingsMesh(buildings); }), Vec4(1.0f), 0.35f);
        (void)Draw("Windows", Mesh("city/windows", [&] { return WindowsMesh(buildings); }), m_look->windows, 0.8f,
                   m_look->windowsLit ? render::ShaderKind::Unlit : render::ShaderKind::Standard);
        // One collider object per building, so vehicles and projectiles stop at the walls.
        for (size_t i = 0; i < buildings.size(); ++i)
        {
            const Building& b = buildings[i];
            core::GameObject& wall = m_scene.CreateObject("Building" + std::to_string(i), &blocks.GetTransform());
            wall.GetTransform().SetPosition(b.centre + Vec3(0.0f, kKerbHeight + b.size.y * 0.5f, 0.0f));
            wall.AddComponent<physics::BoxCollider>()->SetSize(b.size);
        }
        Turbines(buildings);
    }

  private:
    // A point light under every other lamp head, so that what drives past them is lit.
    void StreetLights()
    {
        core::GameObject& lights = m_scene.CreateObject("StreetLights", m_root);
        const std::vector<Lamp> lamps = Lamps();
        for (size_t i = 0; i < lamps.size(); i += 2)
        {
            core::GameObject& lamp =
                m_scene.CreateObject("StreetLight" + std::to_string(i / 2), &lights.GetTransform());
            lamp.GetTransform().SetPosition(lamps[i].Head() - Vec3(0.0f, 0.6f, 0.0f));
            auto* light = lamp.AddComponent<render::Light>(render::LightType::Point);
            light->SetColor(Vec3(1.0f, 0.85f, 0.60f));
            light->SetIntensity(1.4f);
            light->SetRange(18.0f);
        }
    }

    // A wind turbine on every tall roof, its rotor turning about the x axis.
    void Turbines(const std::vector<Building>& buildings)
    {
        const render::MeshHandle mast = Mesh("city/turbine-mast", [] { return render::MakeCylinder(0.2f, 4.0f, 8); });
        const render::MeshHandle blades =
            Mesh("city/turbine-blades",
                 []
                 {
                     const render::MeshData blade = render::MakeBox(Vec3(0.2f, 5.0f, 0.5f));
                     render::MeshData mesh;
                     mesh.Append(blade, render::PartMatrix(Vec3(0.0f)), Vec4(1.0f));
                     mesh.Append(blade, render::PartMatrix(Vec3(0.0f), core::Euler(90.0f, 0.0f, 0.0f)), Vec4(1.0f));
                     return mesh;
                 });
        core::GameObject& turbines = m_scene.CreateObject("Turbines", m_root);
        int index = 0;
        for (const Building& b : buildings)
        {
            if (StoreysOf(b) < kTurbineStoreys)
            {
                continue;
            }
            const Vec3 roof = b.centre + Vec3(0.0f, kKerbHeight + b.size.y + 0.4f, 0.0f);
            core::GameObject& turbine = Draw("Turbine" + std::to_string(index), mast, Vec4(0.75f, 0.76f, 0.78f, 1.0f),
                                             0.4f, render::ShaderKind::Standard, &turbines.GetTransform());
            turbine.GetTransform().SetPosition(roof + Vec3(0.0f, 2.0f, 0.0f));
            core::GameObject& rotor = Draw("Rotor", blades, Vec4(0.92f, 0.92f, 0.94f, 1.0f), 0.5f,
                                           render::ShaderKind::Standard, &turbine.GetTransform());
            rotor.GetTransform().SetLocalPosition(Vec3(0.4f, 2.0f, 0.0f));
            // Neighbouring rotors turn at different rates and ways, as the wind catches them.
            rotor.AddComponent<props::rotation>()->speed = (index % 2 == 0 ? 1 : -1) * (40 + 15 * (index % 3));
            ++index;
        }
    }

    template <typename Make> render::MeshHandle Mesh(const std::string& name, const Make& make)
    {
        const render::MeshHandle found = m_assets.FindMesh(name);
        return found.IsNull() ? m_assets.CreateMesh(make(), name) : found;
    }

    core::GameObject& Draw(const std::string& name, render::MeshHandle mesh, const Vec4& color, float gloss,
                           render::ShaderKind shader = render::ShaderKind::Standard, core::Transform* parent = nullptr)
    {
        render::Material material(shader, name);
        material.SetMainColor(color);
        material.SetFloat("_Glossiness", gloss);
        core::GameObject& object = m_scene.CreateObject(name, parent != nullptr ? parent : m_root);
        object.AddComponent<render::MeshRenderer>(mesh, Keep(m_assets.CreateMaterial(material)));
        return object;
    }

    void Environment()
    {
        render::Material sky(render::ShaderKind::Sky, "CitySky");
        sky.SetColor("_SkyTint", m_look->skyTint);
        sky.SetColor("_HorizonColor", m_look->horizon);
        sky.SetColor("_SunColor", m_look->skySun);
        sky.SetFloat("_Exposure", m_look->skyExposure);
        core::GameObject& environment = m_scene.CreateObject("Environment", m_root);
        auto* settings = environment.AddComponent<render::RenderSettings>();
        settings->SetSkyMaterial(Keep(m_assets.CreateMaterial(sky)));
        settings->SetAmbientColor(m_look->ambient);
        settings->SetFog(m_look->fog);
        settings->SetShadowDistance(80.0f);
        // The clouds drift: the sky turns slowly with the game clock.
        environment.AddComponent<props::skyboxrotation>()->speed = m_look->skyTurnDegPerSecond;
    }

    void Sun()
    {
        core::GameObject& sun = m_scene.CreateObject("Sun", m_root);
        sun.GetTransform().SetRotation(
            core::Euler(m_look->sunEulerDeg.x, m_look->sunEulerDeg.y, m_look->sunEulerDeg.z));
        auto* light = sun.AddComponent<render::Light>(render::LightType::Directional);
        light->SetColor(m_look->sunColor);
        light->SetIntensity(m_look->sunIntensity);
        light->SetShadows(true);
    }

    render::MaterialHandle Keep(render::MaterialHandle material)
    {
        m_materials->Add(material);
        return material;
    }

    core::Scene& m_scene;
    render::AssetCache& m_assets;
    const CityLookDesc* m_look;
    core::Transform* m_root = nullptr;
    SceneMaterials* m_materials = nullptr;
};

} // namespace

void BuildCityWorld(core::SceneBuild& build, render::RenderSystem& render)
{
    WorldBuilder world(build.GetScene(), render,
                       DescribeCityLook(CityLookForLevel(state::GlobalScripts::CurrLevelIndex)));
    world.Begin();
    // The meshes are the heavy part of a first load: one stage each, so that a background load's progress moves.
    build.AddStage([world]() mutable { world.Ground(); });
    build.AddStage([world]() mutable { world.StreetFurniture(); });
    build.AddStage([world]() mutable { world.Buildings(); });
}

} // namespace sf::scenes
