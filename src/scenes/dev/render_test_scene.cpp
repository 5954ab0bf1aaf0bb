/*
 * Fills a scene with one sample of many renderer features: lights, shadows, fog, materials,
 * particles, lines and an optional second camera. BuildRenderTestScene finds the render system and
 * runs a short-lived Builder through its steps, with the description switching or scaling some of
 * them. The steps share the render system's asset cache, where meshes are found again by name, and
 * the marker layer, which links the cameras to the buggy's marker. Without a render system an
 * error is logged and the scene is left as it was.
 */
#include "scenes/dev/render_test_scene.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

#include <cmath>
#include <functional>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;
using namespace sf::render;

/// Layer of the minimap markers: only the minimap camera sees them.
constexpr int kMarkerLayer = 8;

/// Builds the scene's objects against one render system.
class Builder
{
  public:
    // Keeps references and owns nothing, so a Builder must not outlive the scene or the render
    // system.
    Builder(core::Scene& scene, RenderSystem& render) : m_scene(scene), m_render(render), m_assets(render.GetAssets())
    {
    }

    // Looks the name up first and runs the recipe only on a miss. A name must therefore stand for
    // one shape: a second recipe under a known name would be ignored and the first mesh returned.
    MeshHandle Mesh(const std::string& name, const std::function<MeshData()>& make)
    {
        const MeshHandle found = m_assets.FindMesh(name);
        return found.IsNull() ? m_assets.CreateMesh(make(), name) : found;
    }

    // Unlike Mesh, this creates a new material on each call, so callers that want to share one
    // must keep the handle.
    MaterialHandle Surface(const std::string& name, const Vec4& color, float gloss = 0.3f)
    {
        Material m(ShaderKind::Standard, name);
        m.SetMainColor(color);
        m.SetFloat("_Glossiness", gloss);
        return m_assets.CreateMaterial(m);
    }

    // The position is set in world space after parenting, so it is not an offset from the parent.
    core::GameObject& Object(const std::string& name, const Vec3& position, core::Transform* parent = nullptr)
    {
        core::GameObject& o = m_scene.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }

    MeshRenderer& Renderer(const std::string& name, MeshHandle mesh, MaterialHandle material, const Vec3& position)
    {
        return *Object(name, position).AddComponent<MeshRenderer>(mesh, material);
    }

    void Environment()
    {
        Material sky(ShaderKind::Sky, "Sky");
        core::GameObject& env = Object("Environment", Vec3(0.0f));
        RenderSettings& settings = *env.AddComponent<RenderSettings>();
        settings.SetSkyMaterial(m_assets.CreateMaterial(sky));
        settings.SetAmbientColor(Vec3(0.24f, 0.27f, 0.33f));
        // The ground reaches 160 from the origin, and from the main camera at z -14 its far edge
        // is 174 away, beyond the end of the fog, so the edge is hidden in it.
        settings.SetFog({.enabled = true, .color = Vec3(0.72f, 0.80f, 0.90f), .start = 35.0f, .end = 160.0f});
        settings.SetShadowDistance(45.0f);
    }

    // The main camera is made in either case; the flag adds just the overhead view.
    void Cameras(bool minimap)
    {
        core::GameObject& main = Object("Main Camera", Vec3(0.0f, 5.0f, -14.0f));
        main.SetTag("MainCamera");
        main.GetTransform().LookAt(Vec3(0.0f, 1.0f, 2.0f));
        Camera& camera = *main.AddComponent<Camera>();
        camera.SetFieldOfView(55.0f);
        // All bits except bit 8. The buggy's marker is built even without a minimap, and this mask
        // keeps it out of the main view.
        camera.SetCullingMask(~(1u << kMarkerLayer));
        if (!minimap)
        {
            return;
        }
        core::GameObject& top = Object("Minimap Camera", Vec3(0.0f, 40.0f, 2.0f));
        // Pitched 90 degrees to look straight down from a height of 40.
        top.GetTransform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
        Camera& map = *top.AddComponent<Camera>();
        map.SetOrthographic(true);
        map.SetOrthographicSize(14.0f);
        map.SetDepth(1.0f);
        map.SetClearFlags(CameraClear::SolidColor);
        map.SetBackgroundColor(Vec4(0.08f, 0.1f, 0.12f, 1.0f));
        // Spans 0.76 to 0.98 across and 0.70 to 0.97 vertically, which leaves thin margins of 0.02
        // and 0.03 to the edges of the picture.
        map.SetViewportRect({0.76f, 0.70f, 0.22f, 0.27f});
    }

    // The sun and the two lamps are always made; the flag adds a second directional light that
    // casts shadows too.
    void Lights(bool second)
    {
        core::GameObject& sun = Object("Sun", Vec3(0.0f, 10.0f, 0.0f));
        // A directional light shines along its rotation, so the angles matter here and the
        // position does not.
        sun.GetTransform().SetEulerAngles(Vec3(42.0f, 65.0f, 0.0f));
        Light& light = *sun.AddComponent<Light>(LightType::Directional);
        light.SetColor(Vec3(1.0f, 0.96f, 0.88f));
        light.SetIntensity(0.95f);
        light.SetShadows(true);
        light.SetShadowStrength(0.85f);
        if (second)
        {
            core::GameObject& fill = Object("Fill Light", Vec3(0.0f, 10.0f, 0.0f));
            fill.GetTransform().SetEulerAngles(Vec3(30.0f, 140.0f, 0.0f));
            Light& f = *fill.AddComponent<Light>(LightType::Directional);
            f.SetColor(Vec3(0.55f, 0.65f, 1.0f));
            f.SetIntensity(0.35f);
            f.SetShadows(true);
        }
        const struct
        {
            const char* name;
            Vec3 position;
            Vec3 color;
        } points[] = {{"Warm Lamp", Vec3(-5.0f, 1.6f, -1.5f), Vec3(1.0f, 0.55f, 0.2f)},
                      {"Cool Lamp", Vec3(5.5f, 1.6f, -1.5f), Vec3(0.25f, 0.8f, 1.0f)}};
        for (const auto& p : points)
        {
            Light& l = *Object(p.name, p.position).AddComponent<Light>(LightType::Point);
            l.SetColor(p.color);
            l.SetIntensity(1.6f);
            // The lamps stand 10.5 apart, so with a range of 6 their light overlaps in a narrow
            // band, from x -0.5 to 1 on the line between them.
            l.SetRange(6.0f);
        }
    }

    void Ground()
    {
        // Two by two squares, repeated 80 times each way: 2 m squares on the 320 m ground.
        Image checker = Image::Solid(64, 64, Vec4(1.0f));
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                // Integer division gives the square, 0 or 1, on each axis, and an even sum is
                // dark: pixel (10, 40) gives 0 + 1 and is light, (40, 40) gives 1 + 1 and is dark.
                const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
                checker.SetPixel(x, y, dark ? Vec4(0.26f, 0.30f, 0.27f, 1.0f) : Vec4(0.38f, 0.43f, 0.36f, 1.0f));
            }
        }
        Material ground(ShaderKind::Standard, "Ground");
        // The texture must repeat, because the tiling below takes coordinates far past 1. The
        // image is moved in, so checker must not be used afterwards.
        ground.SetTexture("_MainTex",
                          m_assets.CreateTexture(std::move(checker), {.smooth = true, .repeat = true}, "checker"));
        // The first two components are the tiling and the last two the offset.
        ground.SetColor("_MainTex_ST", Vec4(80.0f, 80.0f, 0.0f, 0.0f));
        ground.SetFloat("_Glossiness", 0.05f);
        MeshRenderer& r = Renderer("Ground", Mesh("plane-320", [] { return MakePlane(320.0f, 320.0f, 8); }),
                                   m_assets.CreateMaterial(ground), Vec3(0.0f));
        // Nothing lies under the ground to receive its shadow.
        r.SetCastShadows(false);
    }

    // Sets out a row of mesh shapes, then three boxes behind it that show driven material
    // properties.
    void Showcase()
    {
        struct Item
        {
            const char* name;
            std::function<MeshData()> make;
            Vec4 color;
            // Height of the centre that rests the shape on the ground: 0.9 for the capsule 1.8
            // tall, 0.2 for the torus with its tube radius of 0.2.
            float lift;
        };
        const Item row[] = {
            {"Box", [] { return MakeBox(Vec3(1.2f)); }, Vec4(0.85f, 0.15f, 0.12f, 1), 0.6f},
            {"Rounded Box", [] { return MakeRoundedBox(Vec3(1.3f, 1.0f, 1.3f), 0.22f, 5); },
             Vec4(0.95f, 0.55f, 0.1f, 1), 0.5f},
            {"Sphere", [] { return MakeSphere(0.7f, 32, 20); }, Vec4(0.95f, 0.85f, 0.15f, 1), 0.7f},
            {"Cylinder", [] { return MakeCylinder(0.55f, 1.4f, 32); }, Vec4(0.2f, 0.75f, 0.3f, 1), 0.7f},
            {"Capsule", [] { return MakeCapsule(0.45f, 1.8f, 32, 8); }, Vec4(0.15f, 0.75f, 0.8f, 1), 0.9f},
            {"Cone", [] { return MakeCone(0.65f, 1.4f, 32); }, Vec4(0.2f, 0.35f, 0.9f, 1), 0.7f},
            {"Torus", [] { return MakeTorus(0.6f, 0.2f, 40, 16); }, Vec4(0.6f, 0.25f, 0.85f, 1), 0.2f},
            {"Wheel", [] { return MakeWheel({.radius = 0.6f, .width = 0.35f}); }, Vec4(1.0f), 0.6f},
        };
        // Eight items 2.6 apart span 18.2, so starting at -9.1 centres the row on x 0. Adding an
        // item means moving this start.
        float x = -9.1f;
        for (const Item& item : row)
        {
            // The item's name serves as object name, mesh key and material name.
            Renderer(item.name, Mesh(item.name, item.make), Surface(item.name, item.color, 0.45f),
                     Vec3(x, item.lift, 0.0f));
            x += 2.6f;
        }
        // Material properties the game's scripts drive.
        const MeshHandle box = Mesh("Box", row[0].make);
        const struct
        {
            const char* name;
            const char* property;
            bool isColor;
            // A colour property uses all four components, a float property just x.
            Vec4 value;
            float x;
        } looks[] = {{"Damaged", "_DamageColor", true, Vec4(1.0f, 0.1f, 0.05f, 0.55f), -3.0f},
                     {"Burning", "_BurnLevel", false, Vec4(0.55f), 0.0f},
                     {"Fading", "_Visibility", false, Vec4(0.45f), 3.0f}};
        for (const auto& look : looks)
        {
            const MaterialHandle h = Surface(look.name, Vec4(0.6f, 0.6f, 0.62f, 1));
            // Surface returns a handle, so the material is fetched back from the cache to set the
            // extra property. Each look has its own material, so the change does not reach the
            // others.
            Material* m = m_assets.GetMaterial(h);
            look.isColor ? m->SetColor(look.property, look.value) : m->SetFloat(look.property, look.value.x);
            Renderer(look.name, box, h, Vec3(look.x, 0.6f, 4.0f));
        }
    }

    // Builds the buggy, turned a little for the camera, and a flat marker above it for the
    // minimap.
    void Vehicle()
    {
        // An assembled model: body, cabin and four wheels in one mesh, coloured per part.
        const MeshHandle mesh = Mesh("Buggy",
                                     []
                                     {
                                         MeshData m;
                                         // The body spans heights 0.3 to 0.8, and the cabin,
                                         // centred at 1.1 and 0.6 tall, starts exactly where it
                                         // ends.
                                         m.Append(MakeRoundedBox(Vec3(1.8f, 0.5f, 3.2f), 0.15f, 3),
                                                  PartMatrix(Vec3(0.0f, 0.55f, 0.0f)), Vec4(0.9f, 0.8f, 0.2f, 1));
                                         m.Append(MakeRoundedBox(Vec3(1.4f, 0.6f, 1.4f), 0.2f, 3),
                                                  PartMatrix(Vec3(0.0f, 1.1f, -0.3f)), Vec4(0.25f, 0.3f, 0.35f, 1));
                                         // Built once and appended four times. The wheel centres
                                         // sit at 0.42, the same as the radius, so the tyres touch
                                         // the model's zero height.
                                         const MeshData wheel = MakeWheel({.radius = 0.42f, .width = 0.3f});
                                         for (const Vec3& p : {Vec3(-1.0f, 0.42f, 1.05f), Vec3(1.0f, 0.42f, 1.05f),
                                                               Vec3(-1.0f, 0.42f, -1.05f), Vec3(1.0f, 0.42f, -1.05f)})
                                         {
                                             m.Append(wheel, PartMatrix(p), Vec4(1.0f));
                                         }
                                         return m;
                                     });
        // The material is white so that it does not tint the colours given to the parts.
        core::GameObject& buggy =
            Renderer("Buggy", mesh, Surface("Buggy", Vec4(1.0f), 0.5f), Vec3(7.5f, 0.0f, 5.0f)).GetGameObject();
        buggy.GetTransform().SetEulerAngles(Vec3(0.0f, -30.0f, 0.0f));
        // Its marker shows on the minimap only.
        core::GameObject& marker = Object("Buggy Marker", Vec3(7.5f, 3.0f, 5.0f));
        // Same x and z as the buggy, so the two must be moved together.
        marker.SetLayer(kMarkerLayer);
        Material markerMaterial(ShaderKind::Unlit, "Marker");
        markerMaterial.SetMainColor(Vec4(1.0f, 0.2f, 0.2f, 1.0f));
        MeshRenderer& r = *marker.AddComponent<MeshRenderer>(
            Mesh("marker", [] { return MakeCylinder(1.0f, 0.1f, 16); }), m_assets.CreateMaterial(markerMaterial));
        r.SetCastShadows(false);
    }

    // Splits the budget between fire and smoke: each may hold half of it, rounded down, so
    // together they never exceed it.
    void Effects(int budget)
    {
        Material fire(ShaderKind::Particle, "Fire");
        fire.SetBlendMode(BlendMode::Additive);
        ParticleSystemDesc flames;
        flames.startLifetimeMin = 0.6f;
        flames.startLifetimeMax = 1.1f;
        flames.startSpeedMin = 1.2f;
        flames.startSpeedMax = 2.2f;
        flames.startSizeMin = 0.35f;
        flames.startSizeMax = 0.6f;
        flames.startColor = Vec4(1.0f, 0.5f, 0.12f, 0.35f);
        // Alpha ends at 0, so flames fade out rather than vanish at the end of their life.
        flames.colorOverLifetimeEnd = Vec4(0.8f, 0.2f, 0.05f, 0.0f);
        flames.sizeOverLifetimeEnd = 0.3f;
        flames.shapeRadius = 0.3f;
        flames.coneAngleDeg = 12.0f;
        // For a budget of 1000 this emits 450 a second. Even if all of them lived the longest 1.1
        // seconds, 495 would be alive, just under the cap of 500, so the cap does not choke the
        // flow.
        flames.rateOverTime = static_cast<float>(budget) * 0.45f;
        flames.maxParticles = budget / 2;
        core::GameObject& fireObject = Object("Fire", Vec3(-6.0f, 0.05f, 4.0f));
        fireObject.GetTransform().SetEulerAngles(Vec3(-90.0f, 0.0f, 0.0f)); // +Z turned to point up
        fireObject.AddComponent<ParticleSystem>(flames, m_assets.CreateMaterial(fire));

        // Starts as a copy, so the cone angle and radius carry over from the flames; the fields
        // that differ are set again below.
        ParticleSystemDesc smoke = flames;
        smoke.startLifetimeMin = 2.0f;
        smoke.startLifetimeMax = 3.0f;
        smoke.startSpeedMin = 0.8f;
        smoke.startSpeedMax = 1.4f;
        smoke.startSizeMin = 0.6f;
        smoke.startSizeMax = 1.0f;
        smoke.startColor = Vec4(0.35f, 0.35f, 0.38f, 0.5f);
        smoke.colorOverLifetimeEnd = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
        smoke.sizeOverLifetimeEnd = 2.5f;
        // For a budget of 1000, 150 a second at the longest life of 3 seconds gives 450 alive,
        // again under the cap of 500.
        smoke.rateOverTime = static_cast<float>(budget) * 0.15f;
        smoke.maxParticles = budget / 2;
        smoke.startRotationMaxDeg = 360.0f;
        core::GameObject& smokeObject = Object("Smoke", Vec3(-6.0f, 1.2f, 4.0f));
        // The same turn as the fire, so the smoke rises too; it starts 1.15 higher, above the base
        // of the flames.
        smokeObject.GetTransform().SetEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));
        smokeObject.AddComponent<ParticleSystem>(smoke,
                                                 m_assets.CreateMaterial(Material(ShaderKind::Particle, "Smoke")));
    }

    void Lines()
    {
        LineRenderer& ring = *Object("Ring", Vec3(0.0f, 0.05f, 0.0f)).AddComponent<LineRenderer>();
        // The points are relative to the object, whose height of 0.05 lifts the ring clear of the
        // ground.
        ring.SetUseWorldSpace(false);
        ring.SetLoop(true);
        ring.SetWidth(0.12f);
        ring.SetStartColor(Vec4(0.2f, 1.0f, 0.6f, 0.9f));
        ring.SetEndColor(Vec4(0.2f, 0.6f, 1.0f, 0.9f));
        std::vector<Vec3> points;
        for (int i = 0; i < 64; ++i)
        {
            // Dividing by 64 stops one step short of a full turn, so no point is doubled and the
            // loop setting closes the gap. Step 0 gives (11, 0, 1) and step 16 gives (0, 0, 4.5):
            // an ellipse centred on z 1.
            const float a = static_cast<float>(i) / 64.0f * 2.0f * core::kPi;
            points.emplace_back(std::cos(a) * 11.0f, 0.0f, std::sin(a) * 3.5f + 1.0f);
        }
        ring.SetPositions(std::move(points));

        LineRenderer& beam = *Object("Laser", Vec3(0.0f)).AddComponent<LineRenderer>();
        // World coordinates, from above the buggy to the box named Fading; they must follow if
        // either is moved.
        beam.SetPositions({Vec3(7.5f, 1.2f, 5.0f), Vec3(3.0f, 1.0f, 4.0f)});
        beam.SetStartWidth(0.05f);
        beam.SetEndWidth(0.2f);
        beam.SetStartColor(Vec4(1.0f, 0.2f, 0.1f, 1.0f));
        beam.SetEndColor(Vec4(1.0f, 0.9f, 0.2f, 0.4f));
    }

    // Adds count props in rows of 20 that run away from the main camera; a count of zero or less
    // adds none.
    void Grid(int count)
    {
        // Background props: coarser tessellation than the showcase, as distant scenery would have.
        const MeshHandle meshes[] = {
            Mesh("Box", [] { return MakeBox(Vec3(1.2f)); }),
            Mesh("Grid Sphere", [] { return MakeSphere(0.7f, 16, 10); }),
            Mesh("Grid Cylinder", [] { return MakeCylinder(0.55f, 1.4f, 16); }),
            Mesh("Grid Rounded Box", [] { return MakeRoundedBox(Vec3(1.3f, 1.0f, 1.3f), 0.22f, 2); })};
        const MaterialHandle materials[] = {Surface("Grid A", Vec4(0.7f, 0.3f, 0.25f, 1)),
                                            Surface("Grid B", Vec4(0.3f, 0.55f, 0.7f, 1)),
                                            Surface("Grid C", Vec4(0.75f, 0.7f, 0.4f, 1))};
        const int columns = 20;
        // Four meshes and three materials share no factor, so all 12 pairs appear before the
        // pattern repeats. The props reuse these few handles instead of making their own.
        for (int i = 0; i < count; ++i)
        {
            const int col = i % columns;
            const int row = i / columns;
            // Prop 45 falls in column 5 of row 2, which puts it at x -11 and z 13.8.
            const Vec3 p(static_cast<float>(col - columns / 2) * 2.2f, 0.7f, 9.0f + static_cast<float>(row) * 2.4f);
            Renderer("Grid " + std::to_string(i), meshes[i % 4], materials[i % 3], p);
        }
    }

  private:
    core::Scene& m_scene;
    RenderSystem& m_render;
    AssetCache& m_assets;
};

} // namespace

void BuildRenderTestScene(core::Scene& scene, const RenderTestSceneDesc& desc)
{
    RenderSystem* render = scene.GetEngine().GetSubsystem<RenderSystem>();
    // Checked before anything is created, so a failed call leaves no half-built scene.
    if (render == nullptr)
    {
        Log(LogLevel::Error, "render.no-system", "scene '{}' needs the render module: add a RenderSystem first",
            scene.GetName());
        return;
    }
    // Lives for this call only; the scene keeps the objects and the asset cache keeps the meshes
    // and materials.
    Builder b(scene, *render);
    b.Environment();
    b.Cameras(desc.minimap);
    b.Lights(desc.secondShadowLight);
    b.Ground();
    b.Showcase();
    b.Vehicle();
    b.Effects(desc.particleBudget);
    b.Lines();
    b.Grid(desc.extraMeshes);
}

} // namespace sf::scenes
