#pragma once
// RenderSystem: the engine module of drawing. It owns the AssetCache, keeps the live cameras, mesh renderers,
// lights, particle systems, line renderers and scene render settings (they join while active and enabled), steps
// the particle systems on game time after LateUpdate, and collects each frame's RenderFrame for a backend.
// The UI pass appends its 2D items to the collected frame before drawing. The engine owns it; main thread only.

#include "engine/core/component_list.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/render/asset_cache.h"
#include "engine/render/quality.h"
#include "engine/render/render_frame.h"

namespace sf::core
{
class Engine;
}

namespace sf::render
{

class Camera;
class Light;
class LineRenderer;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderBackend;
class RenderSettings;

/// Sizes and defaults of the module.
struct RenderSystemDesc
{
    AssetCacheDesc assets;
    int pixelLightCount = 4;                  ///< Quality setting: most lights per object lit per pixel.
    core::Vec2 screenSizePx{1280.0f, 720.0f}; ///< Until the app reports the window's size.
};

/// The drawing module.
class RenderSystem final : public core::Subsystem
{
  public:
    /// The module for `engine` (which owns it and outlives it).
    explicit RenderSystem(core::Engine& engine, const RenderSystemDesc& desc = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The meshes, textures and materials of the game.
    AssetCache& GetAssets() { return m_assets; }
    const AssetCache& GetAssets() const { return m_assets; }

    /// Drawable size in pixels (the window or the offscreen target); non-positive sizes are ignored.
    void SetScreenSize(core::Vec2 sizePx);
    core::Vec2 GetScreenSize() const { return m_screenSize; }
    /// Most lights per object lit per pixel (the quality setting).
    int GetPixelLightCount() const { return m_pixelLightCount; }
    /// Clamped to 0..kMaxLightsPerDraw when drawn; the value asked for is kept.
    void SetPixelLightCount(int count) { m_pixelLightCount = count; }
    /// Draws with a quality preset from the next collected frame on (its pixel light count included).
    void SetQuality(const QualityPreset& preset);
    const QualityPreset& GetQuality() const { return m_quality; }

    /// The first enabled camera on an object tagged "MainCamera"; nullptr when none.
    Camera* GetMainCamera() const;
    /// Every live camera, in the order they became live.
    const core::ComponentList<Camera>& GetCameras() const { return m_cameras; }
    /// The settings of the active scene (the last one enabled there), else of any scene; nullptr when none.
    RenderSettings* GetActiveSettings() const;
    /// The active settings' sky material; nullptr when there is none.
    Material* GetSkyMaterial();

    /// Steps every live particle system by the game delta.
    void FrameUpdate(float deltaTime) override;
    /// Drops the components that left during the frame from the lists.
    void EndFrame() override;

    /// Builds the frame from the live components (the UI list is left empty for the UI pass) and returns it.
    RenderFrame& CollectFrame();
    /// The frame collected last.
    RenderFrame& GetFrame() { return m_frame; }
    /// Collects the frame when `collect`, then has the backend draw it.
    void Draw(RenderBackend& backend, bool collect = true);

    /// Live component counts (tests, the overlay).
    size_t GetMeshRendererCount() const;
    size_t GetLightCount() const;
    size_t GetParticleSystemCount() const;

  private:
    friend class Camera;
    friend class Light;
    friend class LineRenderer;
    friend class MeshRenderer;
    friend class ParticleSystem;
    friend class RenderSettings;

    // Each component joins in OnEnable and leaves in OnDisable.
    void Register(Camera& c);
    void Unregister(Camera& c);
    void Register(MeshRenderer& r);
    void Unregister(MeshRenderer& r);
    void Register(Light& l);
    void Unregister(Light& l);
    void Register(ParticleSystem& p);
    void Unregister(ParticleSystem& p);
    void Register(LineRenderer& l);
    void Unregister(LineRenderer& l);
    void Register(RenderSettings& s);
    void Unregister(RenderSettings& s);

    core::Engine& m_engine;
    AssetCache m_assets;
    RenderFrame m_frame;
    core::Vec2 m_screenSize;
    int m_pixelLightCount;
    QualityPreset m_quality;
    // In the order they became live: cameras of equal depth and settings resolve by it.
    core::ComponentList<Camera> m_cameras;
    core::ComponentList<MeshRenderer> m_renderers;
    core::ComponentList<Light> m_lights;
    core::ComponentList<ParticleSystem> m_particles;
    core::ComponentList<LineRenderer> m_lines;
    core::ComponentList<RenderSettings> m_settings;
};

} // namespace sf::render
