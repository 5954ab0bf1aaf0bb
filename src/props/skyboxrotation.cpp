/*
 * Derives the sky's angle from total game time instead of adding steps: 30 seconds at speed 2 give
 * 60 degrees.
 */
#include "props/skyboxrotation.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"

namespace sf::props
{

SF_DEFINE_CLASS(skyboxrotation)

void skyboxrotation::Describe(Builder& c)
{
    c.Field("speed", &skyboxrotation::speed);
}

void skyboxrotation::Update()
{
    auto* render = GetEngine().GetSubsystem<render::RenderSystem>();
    if (render == nullptr)
    {
        return;
    }
    if (render::Material* sky = render->GetSkyMaterial())
    {
        // A new speed rescales all the elapsed time, so the sky jumps.
        sky->SetFloat("_Rotation", Time().time * speed);
    }
}

} // namespace sf::props
