#pragma once
// Light: a directional light (shining along its object's +Z, position irrelevant) or a point light (at its
// object's position, reaching `range` metres). Intensity multiplies the colour; a directional light may cast the
// frame's shadow. Joins the RenderSystem while active and enabled. Main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_frame.h"

namespace sf::render
{

class RenderSystem;

/// A light source.
class Light final : public core::Component
{
    SF_CLASS(Light, sf::core::Component)

  public:
    /// A white directional light of intensity 1, or one of the given type.
    Light() = default;
    explicit Light(LightType type) : m_type(type) {}

    /// Directional or point.
    LightType GetType() const { return m_type; }
    void SetType(LightType type) { m_type = type; }
    /// Colour (linear 0..1) and its multiplier.
    const core::Vec3& GetColor() const { return m_color; }
    void SetColor(const core::Vec3& color) { m_color = color; }
    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    /// Point lights: no light beyond this distance, metres.
    float GetRange() const { return m_range; }
    void SetRange(float metres) { m_range = metres; }
    bool GetShadows() const { return m_shadows; }
    /// Directional lights only; the strongest shadowed one casts the frame's shadow.
    void SetShadows(bool shadows) { m_shadows = shadows; }
    /// How much of this light its shadows take away: 0 none .. 1 all.
    float GetShadowStrength() const { return m_shadowStrength; }
    void SetShadowStrength(float strength) { m_shadowStrength = strength; }
    /// Layers it lights.
    uint32_t GetCullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }

    /// The light as the frame carries it, posed at the object's current transform.
    LightDesc BuildDesc() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    LightType m_type = LightType::Directional;
    core::Vec3 m_color{1.0f};
    float m_intensity = 1.0f;
    float m_range = 10.0f;
    bool m_shadows = false;
    float m_shadowStrength = 0.8f;
    uint32_t m_cullingMask = 0xFFFFFFFFu;
};

} // namespace sf::render
