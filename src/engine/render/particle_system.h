#pragma once
// ParticleSystem: emits camera-facing particles from a shape, moves them with speed, gravity and drag, and fades
// their colour and size over their life. It runs on game time (the RenderSystem steps it after LateUpdate with
// the game delta), so it freezes while the game is paused. Randomness comes from the system's own seeded
// generator, so a run repeats exactly. Units: metres, seconds, degrees. Main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/handle.h"

#include <cstdint>
#include <vector>

namespace sf::render
{

class RenderSystem;
struct RenderFrame;

/// Where particles are born.
enum class ParticleShape
{
    Point,  ///< At the origin, in every direction.
    Sphere, ///< Inside a sphere of `shapeRadius`, moving outwards.
    Cone,   ///< On a disc of `shapeRadius`, moving along +Z within `coneAngleDeg`.
    Box,    ///< Inside a box of `boxSize`, moving along +Z.
};

/// Whether live particles follow the emitter.
enum class SimulationSpace
{
    Local, ///< Particles move with the object.
    World, ///< Particles stay where they were born.
};

/// What a system that is not looping does to its object once it has emitted its cycle and its last particle
/// has died.
enum class ParticleStopAction
{
    None,    ///< Nothing: it stays playing, with no particles.
    Disable, ///< Stops and switches its object off (a pooled effect, ready to be switched on and played again).
    Destroy, ///< Stops and destroys its object at the end of the frame (a spent one-shot effect).
};

/// A number of particles emitted at a time of each cycle.
struct ParticleBurst
{
    float time = 0.0f;
    int count = 10;
};

/// Everything that shapes a system. Ranges pick uniformly between min and max per particle.
struct ParticleSystemDesc
{
    float duration = 5.0f; ///< Length of one emission cycle, seconds.
    bool looping = true;
    bool playOnAwake = true;
    float startLifetimeMin = 5.0f;
    float startLifetimeMax = 5.0f;
    float startSpeedMin = 5.0f;
    float startSpeedMax = 5.0f;
    float startSizeMin = 1.0f;
    float startSizeMax = 1.0f;
    float startRotationMinDeg = 0.0f;
    float startRotationMaxDeg = 0.0f;
    core::Vec4 startColor{1.0f};
    float gravityModifier = 0.0f; ///< Multiplies 9.81 m/s² downwards.
    float drag = 0.0f;            ///< Fraction of speed lost per second.
    int maxParticles = 1000;
    SimulationSpace space = SimulationSpace::Local;
    float rateOverTime = 10.0f; ///< Particles per second while emitting.
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float coneAngleDeg = 25.0f;
    core::Vec3 boxSize{1.0f};
    core::Vec4 colorOverLifetimeStart{1.0f}; ///< Multiplies the start colour at birth ...
    core::Vec4 colorOverLifetimeEnd{1.0f};   ///< ... and at death, linearly between.
    float sizeOverLifetimeStart = 1.0f;      ///< Multiplies the start size at birth ...
    float sizeOverLifetimeEnd = 1.0f;        ///< ... and at death.
    uint32_t randomSeed = 0;                 ///< 0: derived from the object, stable for a given scene.
    ParticleStopAction stopAction = ParticleStopAction::None;
};

/// A live particle.
struct Particle
{
    core::Vec3 position{0.0f}; ///< In the system's simulation space.
    core::Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    float rotationDeg = 0.0f;
    core::Vec4 startColor{1.0f};
};

/// A particle emitter.
class ParticleSystem final : public core::Component
{
    SF_CLASS(ParticleSystem, sf::core::Component)

  public:
    /// A system with default settings, or with these settings and material (null: soft white discs).
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSystemDesc desc, MaterialHandle material = {});

    /// The settings; changes apply to particles born afterwards (and to motion at once).
    ParticleSystemDesc& GetDesc() { return m_desc; }
    const ParticleSystemDesc& GetDesc() const { return m_desc; }
    MaterialHandle GetMaterial() const { return m_material; }
    void SetMaterial(MaterialHandle material) { m_material = material; }

    /// Starts (or resumes) emitting from the start of a cycle unless paused.
    void Play();
    /// Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    /// Freezes emission and motion until Play.
    void Pause();
    /// Removes every live particle.
    void Clear();
    /// Advances the system by `seconds` at once (from a fresh start when `restart`), then keeps it paused.
    void Simulate(float seconds, bool restart = true);
    /// Emits `count` particles now, even when stopped.
    void Emit(int count);

    /// Playing and not paused.
    bool IsPlaying() const { return m_playing && !m_paused; }
    /// Paused by Pause or after Simulate.
    bool IsPaused() const { return m_paused; }
    /// Still emitting (playing and, when not looping, inside its duration).
    bool IsEmitting() const;
    /// Emitting or holding live particles; with `withChildren` also any particle system below this object.
    bool IsAlive(bool withChildren = true) const;
    /// Live particles.
    int GetParticleCount() const { return static_cast<int>(m_particles.size()); }
    /// The live particles, in simulation space.
    const std::vector<Particle>& GetParticles() const { return m_particles; }
    /// Seconds into the current cycle.
    float GetTime() const { return m_time; }

    /// Advances by `deltaTime` game seconds (the RenderSystem calls this each frame; paused systems stay), then
    /// applies the stop action when the cycle has just played out.
    void Step(float deltaTime);
    /// Appends the live particles, in world space, as one batch of the frame.
    void AppendTo(RenderFrame& frame) const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Advance(float deltaTime);
    void Spawn(int count);

    ParticleSystemDesc m_desc;
    MaterialHandle m_material;
    std::vector<Particle> m_particles;
    core::Random m_random;
    float m_time = 0.0f;
    float m_emitDebt = 0.0f;
    bool m_playing = false;
    bool m_paused = false;
    bool m_seeded = false;
};

} // namespace sf::render
