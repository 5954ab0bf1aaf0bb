/*
 * Enabling the component adds it to the render system's list and disabling takes it out again;
 * both steps do nothing when the engine has no such system.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace sf::render
{

SF_DEFINE_CLASS(RenderSettings)

void RenderSettings::Describe(Builder& c)
{
    c.Field("shadowDistance", &RenderSettings::m_shadowDistance);
}

void RenderSettings::OnEnable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Register(*this);
    }
}

void RenderSettings::OnDisable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Unregister(*this);
    }
}

} // namespace sf::render
