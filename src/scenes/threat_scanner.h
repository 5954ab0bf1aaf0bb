#pragma once
// ThreatScanner: how close the fight is, for the music. A few times a second it looks for enemies and droids (objects
// tagged "Enemy" or "Droid") near the player's machine (the active object tagged "Player") and reports the nearest
// one's closeness to the MusicIntensity on its own object, so the intensity layer rises while they are near and falls
// back once they are gone. It counts game time: a paused game reports nothing. Main thread only; metres, seconds.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::audio
{
class MusicIntensity;
}

namespace sf::scenes
{

/// Reports nearby enemies and droids to the music's intensity layer.
class ThreatScanner final : public core::Script
{
    SF_CLASS(ThreatScanner, core::Script)

  public:
    float range = 90.0f;       ///< Beyond this an enemy is no threat.
    float closeRange = 30.0f;  ///< Within this the threat is full.
    float scanSeconds = 0.25f; ///< Time between two looks.

    /// The threat found by the last look, 0..1.
    float GetThreat() const { return m_threat; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    float Scan() const;

    core::Ref<audio::MusicIntensity> m_intensity;
    float m_untilScan = 0.0f;
    float m_threat = 0.0f;
};

} // namespace sf::scenes
