/*
 * Runs an engine with just the rendering module installed and checks what the render system
 * gathers from game objects and their components. Tests create objects, add components and set
 * them up, then either collect a frame and read its draws, cameras, lights, lines and particles,
 * or run engine frames of a sixtieth of a second so that game time passes. Collecting refills one
 * frame that the render system owns, so results are read before the next collection. Materials and
 * meshes live in the render system's assets and are reached through handles, while components
 * belong to the engine.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <memory>

namespace sf::render
{
namespace
{

using core::Vec3;
using core::Vec4;

// The step behind the frame counts below: 15 frames are a quarter of a second, 60 are one second.
constexpr float kFrame = 1.0f / 60.0f;

// The members depend on each other in declaration order: the engine first, then the render system
// installed into it, then the mesh and the material made in that system's assets. Moving one up
// would use another before it is constructed.
class RenderSystemTest : public testing::Test
{
  protected:
    RenderSystemTest() : m_render(modules::InstallOnly<RenderSystem>(m_engine, modules::Module::Rendering)) {}

    // The returned reference points to a component the engine owns, so it must not be used once
    // its object has been destroyed and a frame has run. Names may repeat; nothing here looks
    // objects up by them.
    MeshRenderer& AddRenderer(std::string_view name, MaterialHandle material)
    {
        core::GameObject& object = m_engine.CreateObject(name);
        return *object.AddComponent<MeshRenderer>(m_box, material);
    }

    core::Engine m_engine;
    RenderSystem& m_render;
    MeshHandle m_box = m_render.GetAssets().CreateMesh(MakeBox(), "box");
    MaterialHandle m_shared = m_render.GetAssets().CreateMaterial(Material(ShaderKind::Standard, "Droid"));
};

TEST_F(RenderSystemTest, RenderersShareTheirMaterialUntilOneTakesItsOwnCopy)
{
    MeshRenderer& a = AddRenderer("A", m_shared);
    MeshRenderer& b = AddRenderer("B", m_shared);
    // Written through one renderer and read through the other: both reach the same material, so
    // the change shows at once.
    a.GetSharedMaterial()->SetColor("_DamageColor", Vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(b.GetSharedMaterial()->GetColor("_DamageColor"), Vec4(1, 0, 0, 0.5f));

    // The first call makes the renderer's own copy and switches the renderer to it; later calls
    // return the same pointer.
    Material* own = a.GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(a.GetMaterial(), own) << "the copy is made once";
    own->SetFloat("_BurnLevel", 1.0f);
    EXPECT_FLOAT_EQ(b.GetSharedMaterial()->GetFloat("_BurnLevel"), 0.0f);
    EXPECT_EQ(own->GetColor("_DamageColor"), Vec4(1, 0, 0, 0.5f)) << "the copy starts from the shared values";
    EXPECT_NE(a.GetSharedMaterialHandle(), m_shared) << "the renderer now draws with its copy";

    // Taken after the copy was made, so it includes the copy and must fall by exactly one.
    const uint32_t before = m_render.GetAssets().GetMaterialCount();
    // The handle has to be fetched while the renderer still exists; afterwards it serves to show
    // that the copy can no longer be found.
    const MaterialHandle copy = a.GetMaterialHandle();
    m_engine.Destroy(a.GetGameObject());
    // Destroy only marks the object; it goes at the end of a frame, so one has to run before the
    // assets are checked.
    m_engine.RunFrame(kFrame);
    EXPECT_EQ(m_render.GetAssets().GetMaterial(copy), nullptr) << "the copy goes with its renderer";
    EXPECT_EQ(m_render.GetAssets().GetMaterialCount(), before - 1);
    EXPECT_NE(m_render.GetAssets().GetMaterial(m_shared), nullptr);
}

TEST_F(RenderSystemTest, AMaterialKeptFromARendererSurvivesManyMoreCopies)
{
    MeshRenderer& first = AddRenderer("First", m_shared);
    Material* kept = first.GetMaterial();
    ASSERT_NE(kept, nullptr);
    // Enough new materials to make a growing container move its contents. The pointer taken before
    // the loop has to stay valid, so the assets must keep materials at fixed addresses.
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_NE(AddRenderer("Other", m_shared).GetMaterial(), nullptr);
    }
    // Written through the old pointer and read back through the renderer, which would show if the
    // two had come apart.
    kept->SetFloat("_BurnLevel", 0.75f);
    EXPECT_EQ(first.GetMaterial(), kept);
    EXPECT_FLOAT_EQ(first.GetMaterial()->GetFloat("_BurnLevel"), 0.75f);
}

TEST_F(RenderSystemTest, FrameHoldsOnlyActiveEnabledComponentsPosedByTheirTransforms)
{
    MeshRenderer& shown = AddRenderer("Shown", m_shared);
    shown.GetGameObject().GetTransform().SetPosition(Vec3(1, 2, 3));
    shown.GetGameObject().SetLayer(5);
    MeshRenderer& hidden = AddRenderer("Hidden", m_shared);
    hidden.GetGameObject().SetActive(false);
    MeshRenderer& disabled = AddRenderer("Disabled", m_shared);
    disabled.SetEnabled(false);
    core::GameObject& cam = m_engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>()->SetDepth(-1.0f);
    core::GameObject& sun = m_engine.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(Vec3(90, 0, 0));
    sun.AddComponent<Light>()->SetIntensity(1.5f);
    m_render.SetPixelLightCount(20);

    const RenderFrame& frame = m_render.CollectFrame();
    // Three renderers exist, but one sits on an inactive object and one is disabled itself. The
    // check is an ASSERT because the next line indexes the list.
    ASSERT_EQ(frame.draws.size(), 1u);
    // Column 3 of the matrix holds the translation, so it must equal the position set on the
    // transform.
    EXPECT_EQ(Vec3(frame.draws[0].localToWorld[3]), Vec3(1, 2, 3));
    EXPECT_EQ(frame.draws[0].layer, 5u);
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_FLOAT_EQ(frame.cameras[0].depth, -1.0f);
    ASSERT_EQ(frame.lights.size(), 1u);
    EXPECT_NEAR(frame.lights[0].direction.y, -1.0f, 1e-5f) << "pitched down 90 degrees, the light shines down";
    EXPECT_EQ(frame.settings.pixelLightCount, 20);
    EXPECT_EQ(m_render.GetMainCamera(), cam.GetComponent<Camera>());

    // Swaps which renderer is visible. The one draw left now sits at the origin instead of (1, 2,
    // 3), so it is not the old one carried over.
    hidden.GetGameObject().SetActive(true);
    shown.SetEnabled(false);
    ASSERT_EQ(m_render.CollectFrame().draws.size(), 1u);
    // GetFrame returns what the last CollectFrame filled in, without collecting again.
    EXPECT_EQ(Vec3(m_render.GetFrame().draws[0].localToWorld[3]), Vec3(0));
}

TEST_F(RenderSystemTest, SkyComesFromTheActiveScenesSettings)
{
    Material skyMaterial(ShaderKind::Sky, "Sky");
    const MaterialHandle sky = m_render.GetAssets().CreateMaterial(skyMaterial);
    // Null is the normal answer while no scene object carries render settings, so callers have to
    // be ready for it.
    EXPECT_EQ(m_render.GetSkyMaterial(), nullptr);
    m_engine.CreateObject("Environment").AddComponent<RenderSettings>()->SetSkyMaterial(sky);
    ASSERT_NE(m_render.GetSkyMaterial(), nullptr);
    // The pointer leads to the stored asset and not to a copy: the last check reads the rotation
    // back through the handle.
    m_render.GetSkyMaterial()->SetFloat("_Rotation", 45.0f);
    EXPECT_EQ(m_render.CollectFrame().settings.skyMaterial, sky);
    EXPECT_FLOAT_EQ(m_render.GetAssets().GetMaterial(sky)->GetFloat("_Rotation"), 45.0f);
}

TEST_F(RenderSystemTest, QualityPresetsTradeLightsAndShadowDetailAndNameThemselves)
{
    core::GameObject& sceneSettings = m_engine.CreateObject("Settings");
    // The presets scale this distance and do not replace it: low keeps 60 percent of the scene's
    // 80 m, which is 48, while medium and high keep all of it.
    sceneSettings.AddComponent<RenderSettings>()->SetShadowDistance(80.0f);
    struct Row
    {
        std::string_view name;
        int lights;
        int mapPx;
        int taps;
        float shadowMetres;
    };
    const Row rows[] = {
        {"low", 1, 1024, 1, 48.0f},
        {"medium", 2, 1024, 1, 80.0f},
        {"high", 4, 2048, 4, 80.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::optional<Quality> quality = ParseQuality(row.name);
        ASSERT_TRUE(quality.has_value());
        EXPECT_EQ(QualityName(*quality), row.name);
        m_render.SetQuality(PresetOf(*quality));
        // The settings belong to the collected frame, so the preset has to be set before
        // collecting; each round collects anew.
        const FrameSettings& settings = m_render.CollectFrame().settings;
        EXPECT_EQ(settings.pixelLightCount, row.lights);
        EXPECT_EQ(settings.shadowMapSizePx, row.mapPx);
        EXPECT_EQ(settings.shadowFilterTaps, row.taps);
        EXPECT_FLOAT_EQ(settings.shadowDistance, row.shadowMetres);
    }
    // Names must match exactly: no other case, no trailing space, and an empty text is not taken
    // as a default.
    for (const std::string_view wrong : {"", "High", "ultra", "medium "})
    {
        EXPECT_FALSE(ParseQuality(wrong).has_value()) << wrong;
    }
    EXPECT_EQ(DefaultQuality(true), Quality::Medium) << "a software rasteriser starts on the preset that holds 60 fps";
    EXPECT_EQ(DefaultQuality(false), Quality::High);
    // Both names mention LLVM, which a GPU driver may use as its compiler, so that word alone
    // cannot mark a software rasteriser.
    EXPECT_TRUE(IsSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_FALSE(IsSoftwareRasteriser("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
}

TEST_F(RenderSystemTest, CameraMapsWorldToScreenAndBack)
{
    core::GameObject& object = m_engine.CreateObject("Camera");
    object.GetTransform().SetPosition(Vec3(0, 0, -10));
    Camera& camera = *object.AddComponent<Camera>();
    // Screen points are in pixels of this size, so it has to be known before mapping. The world
    // origin lies straight ahead of the camera and lands in the middle, at 400 and 300, with its
    // distance of 10 as z.
    m_render.SetScreenSize(core::Vec2(800, 600));
    const Vec3 centre = camera.WorldToScreenPoint(Vec3(0, 0, 0));
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 300.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const Vec3 right = camera.WorldToScreenPoint(Vec3(1, 1, 0));
    EXPECT_GT(right.x, 400.0f) << "+X is to the right";
    EXPECT_GT(right.y, 300.0f) << "+Y is up (screen y from the bottom)";
    // Dropping the depth leaves a pixel, which stands for a whole line of points. The next line
    // follows the ray to the plane z = 0, where the original point lay, and has to arrive at (1,
    // 1) again.
    const Ray ray = camera.ScreenPointToRay(core::Vec2(right));
    const Vec3 hit = ray.origin + ray.direction * ((0.0f - ray.origin.z) / ray.direction.z);
    EXPECT_NEAR(hit.x, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 1.0f, 1e-3f);
}

// An effect whose course can be worked out by hand. Equal lifetime bounds make each particle live
// exactly half a second, the burst comes at the very start, and the fixed seed lets two systems
// run alike.
ParticleSystemDesc Fountain()
{
    ParticleSystemDesc d;
    d.duration = 1.0f;
    d.looping = false;
    d.startLifetimeMin = 0.5f;
    d.startLifetimeMax = 0.5f;
    d.rateOverTime = 100.0f;
    d.bursts = {{.time = 0.0f, .count = 10}};
    d.colorOverLifetimeEnd = Vec4(1, 1, 1, 0);
    d.randomSeed = 7;
    return d;
}

TEST_F(RenderSystemTest, ParticlesEmitAgeAndDieOnGameTime)
{
    ParticleSystem& ps = *m_engine.CreateObject("Sparks").AddComponent<ParticleSystem>(Fountain());
    EXPECT_TRUE(ps.IsPlaying()) << "plays on awake";
    for (int i = 0; i < 15; ++i)
    {
        m_engine.RunFrame(kFrame);
    }
    // 10 from the burst and 100/s for a quarter second; none has lived half a second yet.
    EXPECT_NEAR(ps.GetParticleCount(), 10 + 25, 1);

    // Engine frames go on at time scale 0, but game time does not, so neither ages nor positions
    // may change.
    m_engine.SetTimeScale(0.0f);
    const int frozen = ps.GetParticleCount();
    const Vec3 where = ps.GetParticles()[0].position;
    for (int i = 0; i < 30; ++i)
    {
        m_engine.RunFrame(kFrame);
    }
    EXPECT_EQ(ps.GetParticleCount(), frozen) << "paused game, frozen particles";
    EXPECT_EQ(ps.GetParticles()[0].position, where);

    m_engine.SetTimeScale(1.0f);
    // These 60 frames bring the effect to 1.25 s, past its single second of emission. Particles
    // born near the end live until about 1.5 s, which the 31 frames after this loop pass.
    for (int i = 0; i < 60; ++i)
    {
        m_engine.RunFrame(kFrame);
    }
    EXPECT_FALSE(ps.IsEmitting()) << "one cycle of one second, not looping";
    EXPECT_TRUE(ps.IsAlive()) << "the last particles still fly";
    for (int i = 0; i < 31; ++i)
    {
        m_engine.RunFrame(kFrame);
    }
    EXPECT_EQ(ps.GetParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

// A one-shot effect that has played out switches its object (and a child system with it) off in the middle
// of the particle step, and the systems after it in the list still step that frame.
TEST_F(RenderSystemTest, ASpentEffectSwitchingItselfOffMidStepLeavesTheOthersStepping)
{
    for (const ParticleStopAction action : {ParticleStopAction::Disable, ParticleStopAction::Destroy})
    {
        SCOPED_TRACE(action == ParticleStopAction::Disable ? "disable" : "destroy");
        // A fresh engine for each action, so the second round does not step systems left over from
        // the first.
        core::Engine engine;
        RenderSystem& render = modules::InstallOnly<RenderSystem>(engine, modules::Module::Rendering);
        ParticleSystemDesc spent;
        // Shorter than one frame and with no emission over time, so the effect is over in its
        // first step and the stop action fires while the list is being stepped.
        spent.duration = 0.001f;
        spent.looping = false;
        spent.rateOverTime = 0.0f;
        spent.stopAction = action;
        core::GameObject& effect = engine.CreateObject("Spent");
        effect.AddComponent<ParticleSystem>(spent);
        core::GameObject& smoke = engine.CreateObject("Smoke");
        smoke.GetTransform().SetParent(&effect.GetTransform());
        // Kept as a Ref and not as a plain reference, because in the destroy round the component
        // goes away and the Ref then tests false.
        const core::Ref<ParticleSystem> child = smoke.AddComponent<ParticleSystem>();
        // Created last, so its step comes after the one that switches the effect off. If removal
        // during the loop shifted the list carelessly, this is the system that would be passed
        // over.
        ParticleSystem& after = *engine.CreateObject("After").AddComponent<ParticleSystem>();

        engine.RunFrame(kFrame);
        EXPECT_FLOAT_EQ(after.GetTime(), kFrame) << "the system after the spent one was skipped";
        // Only the last system is still counted: the spent one and its child are out of the list
        // under both actions.
        EXPECT_EQ(render.GetParticleSystemCount(), 1u);
        engine.RunFrame(kFrame);
        EXPECT_FLOAT_EQ(after.GetTime(), 2 * kFrame);
        if (action == ParticleStopAction::Disable)
        {
            EXPECT_FALSE(effect.IsActiveSelf());
            EXPECT_FLOAT_EQ(child->GetTime(), 0.0f) << "the child went off with it before its turn";
        }
        else
        {
            EXPECT_FALSE(child) << "destroyed with its parent at the end of the frame";
        }
    }
}

TEST_F(RenderSystemTest, ParticleRunsRepeatAndFadeOverLife)
{
    ParticleSystem& a = *m_engine.CreateObject("A").AddComponent<ParticleSystem>(Fountain());
    ParticleSystem& b = *m_engine.CreateObject("B").AddComponent<ParticleSystem>(Fountain());
    // Simulate advances a system directly, without an engine frame, so both cover the same 0.3 s.
    a.Simulate(0.3f);
    b.Simulate(0.3f);
    ASSERT_EQ(a.GetParticleCount(), b.GetParticleCount());
    for (int i = 0; i < a.GetParticleCount(); ++i)
    {
        // Equality is exact, with no tolerance: the same seed and the same steps have to give
        // identical positions.
        ASSERT_EQ(a.GetParticles()[static_cast<size_t>(i)].position, b.GetParticles()[static_cast<size_t>(i)].position);
    }
    RenderFrame& frame = m_render.CollectFrame();
    ASSERT_EQ(frame.particleBatches.size(), 2u);
    // The burst's particles are 0.3 s into their 0.5 s: alpha has fallen to 0.4 (give or take the step they
    // were born in).
    EXPECT_NEAR(frame.particles[0].color.w, 0.4f, 1.0f / 60.0f / 0.5f + 1e-3f);

    // Passing true removes the live particles at once, unlike an effect that ends by itself, whose
    // last particles fly on.
    a.Stop(true);
    EXPECT_EQ(a.GetParticleCount(), 0);
    EXPECT_FALSE(a.IsAlive(false));
}

TEST_F(RenderSystemTest, LinesAppendInWorldSpace)
{
    core::GameObject& object = m_engine.CreateObject("Laser");
    object.GetTransform().SetPosition(Vec3(0, 5, 0));
    LineRenderer& line = *object.AddComponent<LineRenderer>();
    // The points are now relative to the object, yet the frame holds world positions: (0, 0, 10)
    // on an object at (0, 5, 0) comes out as (0, 5, 10).
    line.SetUseWorldSpace(false);
    line.SetPositions({Vec3(0), Vec3(0, 0, 10)});
    line.SetWidth(0.3f);
    const RenderFrame& frame = m_render.CollectFrame();
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.linePoints[1], Vec3(0, 5, 10));
    EXPECT_FLOAT_EQ(frame.lines[0].endWidth, 0.3f);
}

} // namespace
} // namespace sf::render
