/*
 * Turns a light's settings and its object's transform into a LightDesc, and registers the light
 * with the RenderSystem on enable and unregisters it on disable. BuildDesc reads everything at the
 * call, so a desc does not follow later changes.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace sf::render
{

SF_DEFINE_CLASS(Light)

void Light::Describe(Builder& c)
{
    c.Field("intensity", &Light::m_intensity);
    c.Field("range", &Light::m_range);
    c.Field("shadows", &Light::m_shadows);
    c.Field("color", &Light::m_color);
}

LightDesc Light::BuildDesc() const
{
    const core::Transform& t = GetGameObject().GetTransform();
    // A point light always gets shadows = false here, but m_shadows itself is kept, so switching
    // the type back to Directional brings the shadow back.
    return LightDesc{.type = m_type,
                     .position = t.GetPosition(),
                     .direction = core::Rotate(t.GetRotation(), core::Vec3(0.0f, 0.0f, 1.0f)),
                     .color = m_color,
                     .intensity = m_intensity,
                     .range = m_range,
                     .shadows = m_shadows && m_type == LightType::Directional,
                     .shadowStrength = m_shadowStrength,
                     .cullingMask = m_cullingMask};
}

void Light::OnEnable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Register(*this);
    }
}

void Light::OnDisable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Unregister(*this);
    }
}

} // namespace sf::render
