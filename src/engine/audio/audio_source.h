#pragma once
// AudioSource: plays clips from an object: one main clip (play, stop, pause, loop, time), any number of
// overlapping one-shots, optionally positioned in the world with distance attenuation towards the AudioListener.
// The designer fields are read when a sound starts and again every frame by the AudioSystem, so changes are heard
// by the end of the frame. Sounds run on real time: they go on while the game's time scale is 0. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/audio/mixer.h"
#include "engine/audio/spatial.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <optional>
#include <vector>

namespace sf::core
{
class Engine;
}

namespace sf::audio
{

class AudioSystem;

/// A sound emitter on an object. Needs an AudioSystem in the engine; without one nothing plays (logged once).
class AudioSource final : public core::Component
{
    SF_CLASS(AudioSource, core::Component)

  public:
    // Designer fields.
    ClipHandle clip;                        ///< The main clip, for Play and play-on-awake.
    float volume = 1.0f;                    ///< 0..1; one-shots are scaled by it too.
    float pitch = 1.0f;                     ///< Playback speed of the main clip and the one-shots.
    bool loop = false;                      ///< The main clip starts again at its end.
    bool playOnAwake = true;                ///< Play the main clip when the source first starts and on re-enable.
    float spatialBlend = 0.0f;              ///< 0 flat (same everywhere), 1 positioned at the object.
    Rolloff rolloff = Rolloff::Logarithmic; ///< Fall-off with distance of a positioned sound.
    float minDistance = 1.0f;               ///< Metres within which a positioned sound plays at full gain.
    float maxDistance = 500.0f;             ///< Metres beyond which it falls no further (Linear: silent).
    Bus bus = Bus::Effects;                 ///< Which volume setting governs it.
    float dopplerLevel = 1.0f;              ///< How much a positioned sound shifts in pitch with motion, 0..1.
    int priority = priority::kNormal;       ///< Which voices give way when all are busy (see audio::priority).
    float lowPassHz = 0.0f;                 ///< The source's own tone filter (Hz); 0 leaves it open.

    /// Starts the main clip from the beginning (ending the previous run). Does nothing, logged once, when the
    /// source is not active and enabled, the clip is empty, or there is no AudioSystem.
    void Play();
    /// Ends the main clip and every one-shot of this source.
    void Stop();
    /// Holds the main clip and the one-shots where they are.
    void Pause();
    /// Lets paused sounds go on.
    void UnPause();
    /// Plays `oneShot` once over whatever else this source plays, at volume * volumeScale, on `bus` (by default the
    /// source's own: a music source's click goes to the interface bus this way); Stop ends it too.
    void PlayOneShot(ClipHandle oneShot, float volumeScale = 1.0f, std::optional<Bus> bus = std::nullopt);

    /// True while the main clip or a one-shot sounds (paused ones do not count).
    bool IsPlaying() const;
    /// Seconds into the main clip; 0 when it is not playing or paused.
    float GetTime() const;
    /// Moves the main clip to `seconds` into it; does nothing when it is not playing or paused.
    void SetTime(float seconds);
    /// The mixer voice of the main clip (for inspection); null when it is not playing or paused.
    VoiceHandle GetVoice() const { return m_voice; }
    /// The object's velocity as the AudioSystem last measured it (for the Doppler shift), m/s.
    const core::Vec3& GetVelocity() const { return m_velocity; }
    /// When true the source's object destroys itself once nothing of this source sounds any more.
    void SetDestroyWhenDone(bool destroy) { m_destroyWhenDone = destroy; }

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;

    struct OneShot
    {
        VoiceHandle voice;
        float volumeScale = 1.0f;
    };

    AudioSystem* FindSystem() const;
    void SetAllPaused(bool paused);
    VoiceParams ParamsFor(const SpatialMix& mix, float volumeScale, bool loops) const;
    // Called by the AudioSystem each frame: follows the object and the fields, forgets ended voices.
    void Refresh(AudioSystem& system, float deltaTime);
    // Called by the AudioSystem after the mixer has moved on; true while anything still sounds or is paused.
    bool ForgetEnded(Mixer& mixer);

    VoiceHandle m_voice;
    std::vector<OneShot> m_oneShots;
    core::Vec3 m_lastPosition{0.0f};
    core::Vec3 m_velocity{0.0f};
    bool m_tracked = false; // m_lastPosition holds a position from an earlier frame
    bool m_started = false;
    bool m_destroyWhenDone = false;
};

/// Plays a clip once at a world position through a temporary positioned source, whose object removes itself when
/// the clip has ended. Does nothing (logged once) for an empty clip or without an AudioSystem.
void PlayClipAtPoint(core::Engine& engine, ClipHandle clip, const core::Vec3& position, float volume = 1.0f);

} // namespace sf::audio
