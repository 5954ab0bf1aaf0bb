#pragma once
// MusicIntensity: an intensity layer over a looping music track. The layer is a second clip of the same length that
// plays in step with the track on the music bus; it rises when the game reports danger (enemies near) and falls
// back a while after the last report. It follows the track: silent and stopped when the track stops, restarted
// with it. Real time throughout, like the music. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::audio
{

class AudioSource;

/// The layer and how it moves; put it on the object whose source plays the track.
class MusicIntensity final : public core::Script
{
    SF_CLASS(MusicIntensity, core::Script)

  public:
    core::Ref<AudioSource> music; ///< The looping track the layer plays over.
    ClipHandle layer;             ///< The layer clip, as long as the track's.
    float holdSeconds = 4.0f;     ///< How long a report keeps the layer up.
    float riseSeconds = 0.5f;     ///< From silent to full.
    float fallSeconds = 3.0f;     ///< From full to silent.

    /// Danger now, 0..1 (1: enemies close). The layer rises to the highest level reported in the last
    /// holdSeconds, then falls back.
    void ReportThreat(float level = 1.0f);
    /// The layer's level now, 0..1.
    float GetIntensity() const { return m_level; }
    /// The layer's voice; null while the track is not playing.
    VoiceHandle GetLayerVoice() const { return m_voice; }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void StopLayer();

    VoiceHandle m_voice;
    float m_target = 0.0f;
    float m_holdLeft = 0.0f;
    float m_level = 0.0f;
};

} // namespace sf::audio
