#pragma once
// RenderSettings: the look of one scene — sky material, ambient light and fog. Put one on an object of the scene;
// the RenderSystem uses the one in the active scene (so a scene loading in the background does not change the
// running scene's look). Main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/handle.h"
#include "engine/render/render_frame.h"

namespace sf::render
{

/// A scene's sky, ambient and fog.
class RenderSettings final : public core::Component
{
    SF_CLASS(RenderSettings, sf::core::Component)

  public:
    /// The sky material (ShaderKind::Sky; its "_Rotation" turns the sky); null: cameras clear to their colour.
    MaterialHandle GetSkyMaterial() const { return m_sky; }
    void SetSkyMaterial(MaterialHandle sky) { m_sky = sky; }
    const core::Vec3& GetAmbientColor() const { return m_ambient; }
    void SetAmbientColor(const core::Vec3& color) { m_ambient = color; }
    const FogDesc& GetFog() const { return m_fog; }
    void SetFog(const FogDesc& fog) { m_fog = fog; }
    float GetShadowDistance() const { return m_shadowDistance; }
    void SetShadowDistance(float metres) { m_shadowDistance = metres; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    MaterialHandle m_sky;
    core::Vec3 m_ambient{0.35f, 0.38f, 0.45f};
    FogDesc m_fog;
    float m_shadowDistance = 60.0f;
};

} // namespace sf::render
