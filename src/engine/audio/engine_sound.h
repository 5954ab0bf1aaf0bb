#pragma once
// EngineSound: the running engine of a machine (car, bike, helicopter rotor, plane). The vehicle tells it how fast
// it goes and how hard it is driven; the sound's pitch follows the speed (and revs a little with the throttle), its
// load (loudness and brightness) follows the throttle. It plays through its own positioned AudioSource on the
// vehicle's object, so distance, pan and the Doppler shift of a passing machine come with it. It is silent while its
// object is inactive (a form the player is not in) and starts again, at the pitch of the moment, when it comes back.
// Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/audio/recipes.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::audio
{

class AudioSource;
class Mixer;

/// How a machine's engine responds; designer fields, read every frame.
class EngineSound final : public core::Script
{
    SF_CLASS(EngineSound, core::Script)

  public:
    EngineKind kind = EngineKind::Car; ///< Which engine loop plays; read when the sound starts.
    float topSpeed = 40.0f;            ///< m/s at which the pitch reaches topPitch.
    float idlePitch = 0.7f;            ///< Pitch standing still.
    float topPitch = 2.2f;             ///< Pitch at topSpeed.
    float idleVolume = 0.2f;           ///< Volume with the throttle closed.
    float fullVolume = 0.55f;          ///< Volume at full throttle.
    float response = 6.0f;             ///< How fast the sound follows, per second (higher is snappier).

    /// The vehicle's speed in m/s (negative is taken as its size: reversing revs too).
    void SetSpeed(float metresPerSecond);
    /// How hard the engine is driven, 0 (closed) .. 1 (full).
    void SetThrottle(float throttle);

    /// The pitch and load the sound plays at now (they move towards the targets at `response`).
    float GetPitch() const { return m_pitch; }
    float GetLoad() const { return m_load; }
    /// The source it plays through; null before Start.
    AudioSource* GetSource() const;

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    float TargetPitch() const;

    core::Ref<AudioSource> m_source;
    float m_speed = 0.0f;
    float m_throttle = 0.0f;
    float m_pitch = 0.0f;
    float m_load = 0.0f;
};

/// The cached clip of an engine loop ("engine/car", ...), made on first use; null without room in the cache.
ClipHandle EngineClip(Mixer& mixer, EngineKind kind);

} // namespace sf::audio
