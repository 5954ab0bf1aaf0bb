/*
 * Makes particle materials tied to a scene's life, and fills particle descriptions for two kinds
 * of effect. Burst sets the shared base, and Stream rewrites the fields that turn it into a steady
 * flow.
 */
#include "scenes/dev/effect_looks.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/asset_cache.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "scenes/scene_materials.h"

namespace sf::scenes::dev
{

using core::Vec4;

namespace
{

// Lookup key for the owner object; an object with this name must carry SceneMaterials, since looks
// are added through it.
constexpr std::string_view kLooksOwner = "ParticleLooks";

} // namespace

render::MaterialHandle ParticleLook(core::Scene& scene, std::string_view name, const Vec4& color)
{
    auto* system = scene.GetEngine().GetSubsystem<render::RenderSystem>();
    if (system == nullptr)
    {
        return {};
    }
    render::Material material(render::ShaderKind::Particle, name);
    material.SetMainColor(color);
    const render::MaterialHandle look = system->GetAssets().CreateMaterial(material);
    // The scene owns the look: it goes with the scene, and a reloaded level makes its own.
    core::GameObject* owner = scene.Find(kLooksOwner);
    // The first look creates the owner; later looks in the same scene find it and share it.
    if (owner == nullptr)
    {
        owner = &scene.CreateObject(kLooksOwner);
        owner->AddComponent<SceneMaterials>();
    }
    owner->GetComponent<SceneMaterials>()->Add(look);
    return look;
}

// Speed and size are upper bounds: size 2 gives particles from 1 to 2.
render::ParticleSystemDesc Burst(int count, float speed, float lifetime, float size, const Vec4& color)
{
    render::ParticleSystemDesc d;
    d.duration = lifetime;
    d.looping = false;
    d.startLifetimeMin = 0.5f * lifetime;
    d.startLifetimeMax = lifetime;
    d.startSpeedMin = 0.3f * speed;
    d.startSpeedMax = speed;
    d.startSizeMin = 0.5f * size;
    d.startSizeMax = size;
    // No steady emission, so the single burst at time 0 supplies all the particles.
    d.rateOverTime = 0.0f;
    d.shape = render::ParticleShape::Sphere;
    d.shapeRadius = 0.1f;
    d.bursts = {{.time = 0.0f, .count = count}};
    d.startColor = color;
    d.sizeOverLifetimeEnd = 0.2f;
    return d;
}

render::ParticleSystemDesc Stream(float rate, float speed, float lifetime, float size, const Vec4& color)
{
    // Keeps Burst's lifetime, speed, size and colour ranges; the zero count is a placeholder, as
    // the burst list is cleared below.
    render::ParticleSystemDesc d = Burst(0, speed, lifetime, size, color);
    d.looping = true;
    d.duration = 1.0f;
    d.bursts.clear();
    d.rateOverTime = rate;
    d.shape = render::ParticleShape::Cone;
    d.coneAngleDeg = 15.0f;
    d.sizeOverLifetimeEnd = 2.0f;
    return d;
}

} // namespace sf::scenes::dev
