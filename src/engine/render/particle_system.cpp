/*
 * Runs a particle emitter on the CPU: it ages and moves live particles, spawns new ones from
 * bursts and a steady rate, and writes them out as instances for drawing. Step is the per-frame
 * entry and Simulate the jump-ahead one. Both go through Advance, which calls Spawn, while Emit
 * calls Spawn directly. The flags m_playing and m_paused, together with m_time, decide whether
 * anything is emitted. Positions and velocities stay in the chosen simulation space until AppendTo
 * turns them into world space.
 */
#include "engine/render/particle_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_system.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace sf::render
{
namespace
{

constexpr float kGravity = 9.81f;
/// Simulate() splits long spans into steps of this length so motion integrates as in play.
constexpr float kSimulateStep = 1.0f / 60.0f;

// Gives a system without a seed of its own a repeatable one, since the same object path hashes to
// the same number.
uint32_t HashPath(const std::string& path)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (const char c : path)
    {
        // The cast keeps bytes above 127 from being sign-extended, so the hash does not depend on
        // whether char is signed.
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    // Zero is kept out because a randomSeed of 0 means that no seed was chosen.
    return h == 0 ? 1u : h;
}

} // namespace

SF_DEFINE_CLASS(ParticleSystem)

void ParticleSystem::Describe(Builder& c)
{
    c.Operation("Play", &ParticleSystem::Play);
    c.Operation("Pause", &ParticleSystem::Pause);
    c.Operation("Clear", &ParticleSystem::Clear);
}

ParticleSystem::ParticleSystem(ParticleSystemDesc desc, MaterialHandle material)
    : m_desc(std::move(desc)), m_material(material)
{
}

void ParticleSystem::Awake()
{
    // Seeds once only; a second seeding would start the random sequence over.
    if (!m_seeded)
    {
        m_random.Seed(m_desc.randomSeed != 0 ? m_desc.randomSeed : HashPath(GetGameObject().GetPath()));
        m_seeded = true;
    }
    if (m_desc.playOnAwake)
    {
        Play();
    }
}

void ParticleSystem::OnEnable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Register(*this);
    }
}

void ParticleSystem::OnDisable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Unregister(*this);
    }
}

void ParticleSystem::Play()
{
    // Resuming leaves m_time and m_emitDebt alone, so the cycle goes on where it was paused.
    if (m_paused)
    {
        m_paused = false;
        return;
    }
    // Calling Play on a system that already plays changes nothing; it does not restart the cycle.
    if (!m_playing)
    {
        m_playing = true;
        m_time = 0.0f;
        m_emitDebt = 0.0f;
    }
}

void ParticleSystem::Stop(bool clear)
{
    m_playing = false;
    m_paused = false;
    if (clear)
    {
        Clear();
    }
}

void ParticleSystem::Pause()
{
    m_paused = true;
}

void ParticleSystem::Clear()
{
    m_particles.clear();
}

void ParticleSystem::Simulate(float seconds, bool restart)
{
    if (restart)
    {
        Clear();
        m_playing = true;
        m_time = 0.0f;
        m_emitDebt = 0.0f;
    }
    m_playing = true;
    m_paused = false;
    // The last step takes what is left: 0.04 s runs as two steps of 1/60 s and one of about 0.0067
    // s. Advance is called rather than Step, so the stop action is not applied here.
    for (float left = seconds; left > 0.0f; left -= kSimulateStep)
    {
        Advance(std::min(left, kSimulateStep));
    }
    // Leaves the result standing still, because Step returns early while paused.
    m_paused = true;
}

void ParticleSystem::Emit(int count)
{
    Spawn(count);
}

// Ignores m_paused, so a system paused in mid-cycle still counts as emitting, and therefore as
// alive.
bool ParticleSystem::IsEmitting() const
{
    return m_playing && (m_desc.looping || m_time < m_desc.duration);
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (IsEmitting() || !m_particles.empty())
    {
        return true;
    }
    if (!withChildren)
    {
        return false;
    }
    for (const ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>())
    {
        // This system was already tested above, and passing false makes each child answer for
        // itself without walking its own children again.
        if (child != this && child->IsAlive(false))
        {
            return true;
        }
    }
    return false;
}

void ParticleSystem::Step(float deltaTime)
{
    if (m_paused || deltaTime <= 0.0f)
    {
        return;
    }
    Advance(deltaTime);
    // Evaluated after Advance, so the step in which the last particle dies is also the one that
    // triggers the stop action.
    const bool playedOut = m_playing && !IsEmitting() && m_particles.empty();
    if (!playedOut || m_desc.stopAction == ParticleStopAction::None)
    {
        return;
    }
    // Cleared before the object is switched off, so that a later Play begins a new cycle instead
    // of finding the system still playing.
    m_playing = false;
    if (m_desc.stopAction == ParticleStopAction::Disable)
    {
        GetGameObject().SetActive(false);
    }
    else
    {
        GetEngine().Destroy(GetGameObject());
    }
}

void ParticleSystem::Advance(float dt)
{
    // Age and move first, so particles born this step start at their birth place.
    const core::Vec3 gravity(0.0f, -kGravity * m_desc.gravityModifier, 0.0f);
    // Local particles are turned by the object's rotation when drawn, so gravity is turned the
    // opposite way here to keep pulling down in the world.
    const core::Vec3 localGravity =
        m_desc.space == SimulationSpace::Local
            ? core::Rotate(glm::inverse(GetGameObject().GetTransform().GetRotation()), gravity)
            : gravity;
    // With drag 0.5 and a step of 0.1 s, 0.95 of the velocity remains. The floor of 0 keeps a
    // large drag or a long step from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - m_desc.drag * dt);
    for (Particle& p : m_particles)
    {
        p.age += dt;
        // Velocity is updated before position, so the move below already uses this step's gravity
        // and drag.
        p.velocity = (p.velocity + localGravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles, and leaves only
    // ages below the lifetime for AppendTo.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!IsEmitting())
    {
        return;
    }
    const float before = m_time;
    float after = m_time + dt;
    // Bursts whose time falls in (before, after], or at exactly 0 on the first step of a cycle.
    for (const ParticleBurst& b : m_desc.bursts)
    {
        if ((b.time > before && b.time <= after) || (b.time == 0.0f && before == 0.0f))
        {
            Spawn(b.count);
        }
    }
    // Carries the fraction of a particle over to later steps. At 90 per second and 1/60 s a step
    // adds 1.5: one particle is born and 0.5 stays, then the next step reaches 2.
    m_emitDebt += m_desc.rateOverTime * dt;
    const int n = static_cast<int>(m_emitDebt);
    m_emitDebt -= static_cast<float>(n);
    Spawn(n);
    // The test for a positive duration also keeps fmod from dividing by zero.
    if (m_desc.looping && after >= m_desc.duration && m_desc.duration > 0.0f)
    {
        // Keeps the overshoot, so cycles do not drift: with a duration of 5, a time of 5.01
        // becomes 0.01.
        after = std::fmod(after, m_desc.duration);
        // A burst at 0 fires again at the start of the next cycle.
        for (const ParticleBurst& b : m_desc.bursts)
        {
            if (b.time <= after)
            {
                Spawn(b.count);
            }
        }
    }
    // Without looping the time runs on past the duration, which is what turns IsEmitting false.
    m_time = after;
}

void ParticleSystem::Spawn(int count)
{
    const core::Transform& t = GetGameObject().GetTransform();
    const bool world = m_desc.space == SimulationSpace::World;
    // Particles beyond maxParticles are dropped, not put off; a zero or negative count spawns
    // nothing.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_desc.maxParticles; ++i)
    {
        Particle p;
        core::Vec3 position(0.0f);
        core::Vec3 direction(0.0f, 0.0f, 1.0f);
        switch (m_desc.shape)
        {
        case ParticleShape::Point:
            // The small offset gives normalize a usable length when the random point is the origin
            // itself.
            direction = glm::normalize(m_random.InsideUnitSphere() + core::Vec3(1e-4f, 0.0f, 0.0f));
            break;
        case ParticleShape::Sphere:
            position = m_random.InsideUnitSphere() * m_desc.shapeRadius;
            // Close to the centre there is no outward direction, so up is used; a radius of 0
            // sends every particle up.
            direction = glm::length(position) > 1e-5f ? glm::normalize(position) : core::Vec3(0.0f, 1.0f, 0.0f);
            break;
        case ParticleShape::Cone:
        {
            const core::Vec2 disc = m_random.InsideUnitCircle();
            position = core::Vec3(disc * m_desc.shapeRadius, 0.0f);
            // The direction leans outwards with the birth place, up to the cone's angle at the rim.
            const float spread = std::tan(m_desc.coneAngleDeg * core::kDeg2Rad);
            // At 25 degrees the tangent is about 0.466, so a particle born halfway to the rim
            // leans about 13 degrees. The lean comes from the unit disc, so shapeRadius does not
            // affect it.
            direction = glm::normalize(core::Vec3(disc * spread, 1.0f));
            break;
        }
        case ParticleShape::Box:
            position =
                core::Vec3(m_random.Range(-0.5f, 0.5f), m_random.Range(-0.5f, 0.5f), m_random.Range(-0.5f, 0.5f)) *
                m_desc.boxSize;
            break;
        }
        const float speed = m_random.Range(m_desc.startSpeedMin, m_desc.startSpeedMax);
        p.position = world ? core::Vec3(t.GetLocalToWorldMatrix() * core::Vec4(position, 1.0f)) : position;
        // Only the rotation is applied to the direction, so the object's scale does not change the
        // speed.
        p.velocity = (world ? core::Rotate(t.GetRotation(), direction) : direction) * speed;
        // The minimum keeps AppendTo from dividing by a zero lifetime.
        p.lifetime = std::max(m_random.Range(m_desc.startLifetimeMin, m_desc.startLifetimeMax), 1e-3f);
        p.startSize = m_random.Range(m_desc.startSizeMin, m_desc.startSizeMax);
        p.rotationDeg = m_random.Range(m_desc.startRotationMinDeg, m_desc.startRotationMaxDeg);
        p.startColor = m_desc.startColor;
        m_particles.push_back(p);
    }
}

void ParticleSystem::AppendTo(RenderFrame& frame) const
{
    if (m_particles.empty())
    {
        return;
    }
    const bool local = m_desc.space == SimulationSpace::Local;
    const core::Mat4 toWorld = GetGameObject().GetTransform().GetLocalToWorldMatrix();
    // Taken before anything is appended, so the batch covers exactly the instances added below.
    const uint32_t first = static_cast<uint32_t>(frame.particles.size());
    for (const Particle& p : m_particles)
    {
        const float life = p.age / p.lifetime;
        ParticleInstance instance;
        instance.position = local ? core::Vec3(toWorld * core::Vec4(p.position, 1.0f)) : p.position;
        // A start size of 2 that shrinks from 1 to 0 gives 1.5 after a quarter of the life. The
        // object's scale is not applied to the size.
        instance.size = p.startSize * core::Lerp(m_desc.sizeOverLifetimeStart, m_desc.sizeOverLifetimeEnd, life);
        instance.color = p.startColor * (m_desc.colorOverLifetimeStart +
                                         (m_desc.colorOverLifetimeEnd - m_desc.colorOverLifetimeStart) * life);
        instance.rotationDeg = p.rotationDeg;
        frame.particles.push_back(instance);
    }
    frame.particleBatches.push_back({.material = m_material,
                                     .layer = static_cast<uint32_t>(GetGameObject().GetLayer()),
                                     .first = first,
                                     .count = static_cast<uint32_t>(m_particles.size())});
}

} // namespace sf::render
