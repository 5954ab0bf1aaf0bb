/*
 * Components enter and leave per-type lists through Register and Unregister, and CollectFrame
 * turns those lists into one flat frame that Draw hands to a backend. The frame is a single member
 * reused from one collect to the next, so a reference to it shows new contents after the next
 * collect. Scene settings are written first and the quality preset is then applied on top of them.
 * Mesh renderers also carry state between collects, a pose and a counter, which decides when their
 * draws are marked still.
 */
#include "engine/render/render_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"

#include <algorithm>

namespace sf::render
{
namespace
{

/// A renderer posed alike for this many frames counts as still (a body coming to rest does not flip back and forth).
constexpr uint32_t kStillFrames = 30;

} // namespace
// The light count comes from `desc` only until SetQuality replaces it with the preset's.
RenderSystem::RenderSystem(core::Engine& engine, const RenderSystemDesc& desc)
    : m_engine(engine), m_assets(desc.assets), m_screenSize(desc.screenSizePx), m_pixelLightCount(desc.pixelLightCount)
{
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetScreenSize(core::Vec2 sizePx)
{
    // Both edges must be positive, so a size such as 0 x 720 leaves the previous one in force.
    if (sizePx.x > 0.0f && sizePx.y > 0.0f)
    {
        m_screenSize = sizePx;
    }
}

Camera* RenderSystem::GetMainCamera() const
{
    for (Camera& c : m_cameras)
    {
        if (c.GetGameObject().CompareTag("MainCamera"))
        {
            return &c;
        }
    }
    return nullptr;
}

RenderSettings* RenderSystem::GetActiveSettings() const
{
    const core::Scene* active = &m_engine.GetActiveScene();
    // Both candidates are overwritten as the walk goes on, so the latest match wins. With settings
    // A and B in the active scene and C in another, in that order, B is returned; if none were in
    // the active scene, the last in the list would be.
    RenderSettings* lastInActive = nullptr;
    RenderSettings* last = nullptr;
    for (RenderSettings& s : m_settings)
    {
        last = &s;
        if (&s.GetGameObject().GetScene() == active)
        {
            lastInActive = &s;
        }
    }
    return lastInActive != nullptr ? lastInActive : last;
}

Material* RenderSystem::GetSkyMaterial()
{
    const RenderSettings* settings = GetActiveSettings();
    return settings ? m_assets.GetMaterial(settings->GetSkyMaterial()) : nullptr;
}

void RenderSystem::FrameUpdate(float deltaTime)
{
    for (ParticleSystem& p : m_particles)
    {
        p.Step(deltaTime);
    }
}

void RenderSystem::EndFrame()
{
    m_cameras.Compact();
    m_renderers.Compact();
    m_lights.Compact();
    m_particles.Compact();
    m_lines.Compact();
    m_settings.Compact();
}

void RenderSystem::SetQuality(const QualityPreset& preset)
{
    m_quality = preset;
    // The frame reads m_pixelLightCount and not the preset's copy, so a later SetPixelLightCount
    // holds until the next SetQuality.
    m_pixelLightCount = preset.pixelLightCount;
}

RenderFrame& RenderSystem::CollectFrame()
{
    m_frame.Clear();
    m_frame.settings.pixelLightCount = m_pixelLightCount;
    if (const RenderSettings* s = GetActiveSettings())
    {
        m_frame.settings.skyMaterial = s->GetSkyMaterial();
        m_frame.settings.ambientColor = s->GetAmbientColor();
        m_frame.settings.fog = s->GetFog();
        m_frame.settings.shadowDistance = s->GetShadowDistance();
    }
    // Scales in place, so this has to come after the scene's distance is copied in: 60 with a
    // scale of 0.5 gives 30.
    m_frame.settings.shadowDistance *= m_quality.shadowDistanceScale;
    m_frame.settings.shadowMapSizePx = m_quality.shadowMapSizePx;
    m_frame.settings.shadowFilterTaps = m_quality.shadowFilterTaps;
    m_frame.settings.detailDistanceScale = m_quality.detailDistanceScale;
    for (const Camera& c : m_cameras)
    {
        m_frame.cameras.push_back(c.BuildView());
    }
    for (const Light& l : m_lights)
    {
        m_frame.lights.push_back(l.BuildDesc());
    }
    for (MeshRenderer& r : m_renderers)
    {
        const Mesh* mesh = m_assets.GetMesh(r.GetMesh());
        const std::vector<MaterialHandle>& materials = r.GetSharedMaterials();
        // Skipped renderers keep their pose and still counter unchanged. The check also protects
        // the material lookup below, where size() - 1 would wrap around on an empty list.
        if (mesh == nullptr || materials.empty())
        {
            continue;
        }
        const core::GameObject& object = r.GetGameObject();
        const core::Mat4 toWorld = object.GetTransform().GetLocalToWorldMatrix();
        // Compare before the stored pose is overwritten, or every renderer would count as still.
        // The match is exact: any change in the matrix restarts the count at 0, and the 30th match
        // in a row makes the draw still. It counts collects, not seconds.
        r.m_stillFrames = toWorld == r.m_drawnPose ? r.m_stillFrames + 1 : 0;
        r.m_drawnPose = toWorld;
        const uint32_t subMeshes = static_cast<uint32_t>(mesh->data.GetSubMeshes().size());
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            // Sub-meshes beyond the material list share its last entry: three sub-meshes with two
            // materials use 0, 1 and 1.
            const MeshDraw draw{.mesh = r.GetMesh(),
                                .subMesh = s,
                                .material = materials[std::min<size_t>(s, materials.size() - 1)],
                                .localToWorld = toWorld,
                                .layer = static_cast<uint32_t>(object.GetLayer()),
                                .castShadows = r.GetCastShadows(),
                                .receiveShadows = r.GetReceiveShadows(),
                                .still = r.m_stillFrames >= kStillFrames,
                                .detail = r.GetDetailRange()};
            const SubMesh& sub = mesh->data.GetSubMeshes()[s];
            if (sub.chunkCount == 0)
            {
                m_frame.draws.push_back(draw);
            }
            // One draw per chunk, alike except for the chunk index: firstChunk 4 with chunkCount 3
            // gives 4, 5 and 6. With no chunks the loop does not run, leaving the single draw
            // pushed above.
            for (uint32_t c = sub.firstChunk; c < sub.firstChunk + sub.chunkCount; ++c)
            {
                m_frame.draws.push_back(draw);
                m_frame.draws.back().chunk = c;
            }
        }
    }
    for (const ParticleSystem& p : m_particles)
    {
        p.AppendTo(m_frame);
    }
    for (const LineRenderer& l : m_lines)
    {
        l.AppendTo(m_frame);
    }
    return m_frame;
}

// Pass false for `collect` when the frame was already collected and had items appended, since
// collecting again clears it first.
void RenderSystem::Draw(RenderBackend& backend, bool collect)
{
    if (collect)
    {
        CollectFrame();
    }
    backend.Draw(m_frame, m_assets);
}

size_t RenderSystem::GetMeshRendererCount() const
{
    return m_renderers.Count();
}

size_t RenderSystem::GetLightCount() const
{
    return m_lights.Count();
}

size_t RenderSystem::GetParticleSystemCount() const
{
    return m_particles.Count();
}

void RenderSystem::Register(Camera& c)
{
    m_cameras.Add(c);
}

void RenderSystem::Unregister(Camera& c)
{
    m_cameras.Remove(c);
}

void RenderSystem::Register(MeshRenderer& r)
{
    m_renderers.Add(r);
}

void RenderSystem::Unregister(MeshRenderer& r)
{
    m_renderers.Remove(r);
}

void RenderSystem::Register(Light& l)
{
    m_lights.Add(l);
}

void RenderSystem::Unregister(Light& l)
{
    m_lights.Remove(l);
}

void RenderSystem::Register(ParticleSystem& p)
{
    m_particles.Add(p);
}

void RenderSystem::Unregister(ParticleSystem& p)
{
    m_particles.Remove(p);
}

void RenderSystem::Register(LineRenderer& l)
{
    m_lines.Add(l);
}

void RenderSystem::Unregister(LineRenderer& l)
{
    m_lines.Remove(l);
}

// Order matters for this list: settings that join later take precedence in GetActiveSettings over
// earlier ones of the same scene.
void RenderSystem::Register(RenderSettings& s)
{
    m_settings.Add(s);
}

void RenderSystem::Unregister(RenderSettings& s)
{
    m_settings.Remove(s);
}

} // namespace sf::render
