#pragma once
// Particle effects shared by the scenes' effect templates: an unlit particle material of one colour, a one-off
// burst and a looping cone stream. Main thread only, while building a scene.

#include "engine/core/math.h"
#include "engine/render/particle_system.h"

#include <string_view>

namespace sf::core
{
class Scene;
}

namespace sf::scenes::dev
{

/// A particle material of `color`, owned by `scene`; none without a renderer.
render::MaterialHandle ParticleLook(core::Scene& scene, std::string_view name, const core::Vec4& color);

/// `count` particles at once from a small sphere, shrinking as they die.
render::ParticleSystemDesc Burst(int count, float speed, float lifetime, float size, const core::Vec4& color);

/// `rate` particles a second out of a narrow cone, growing as they die.
render::ParticleSystemDesc Stream(float rate, float speed, float lifetime, float size, const core::Vec4& color);

} // namespace sf::scenes::dev
