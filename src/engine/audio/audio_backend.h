#pragma once
// The interface between the Mixer and whatever plays its output. The AudioSystem calls Update once a frame with the
// frame's real time: sounds run on real time, so they go on while the game's time scale is 0. The null backend is
// the default for headless runs and tests; the SDL2_mixer device backend lives in its own target (sf_audio_sdl).

#include "engine/audio/sample_buffer.h"

#include <string_view>

namespace sf::audio
{

class Mixer;

/// Drives a Mixer. A backend must be destroyed before the Mixer it drives.
class AudioBackend
{
  public:
    virtual ~AudioBackend() = default;
    /// A short name for logs and the developer overlay.
    virtual std::string_view GetName() const = 0;
    /// Called once a frame, on the main thread, with the frame's real (unscaled) length in seconds.
    virtual void Update(Mixer& mixer, float realDeltaTime) = 0;
};

/// Plays nothing aloud: moves the mixer's voices on by each frame's real time, so play state, positions and ends
/// follow the engine's frames exactly and repeat from run to run. A capturing one renders each frame's share of
/// output instead and keeps it, so tests and recordings hear exactly what a device would have played.
class NullAudioBackend final : public AudioBackend
{
  public:
    explicit NullAudioBackend(bool capture = false) : m_capture(capture) {}

    std::string_view GetName() const override { return m_capture ? "capture" : "null"; }
    void Update(Mixer& mixer, float realDeltaTime) override;

    /// Everything rendered so far: stereo at the mixer's rate. Empty unless capturing.
    const SampleBuffer& GetCapture() const { return m_captured; }
    /// Hands the capture over and starts a new one.
    SampleBuffer TakeCapture();

  private:
    bool m_capture = false;
    double m_owedFrames = 0.0; // the fraction of a frame each frame's real time leaves over
    SampleBuffer m_captured{.sampleRate = kDefaultSampleRate, .channels = 2, .samples = {}};
};

} // namespace sf::audio
