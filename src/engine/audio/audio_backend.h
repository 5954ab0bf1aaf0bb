#pragma once
// The interface between the Mixer and whatever plays its output. The AudioSystem calls Update once a frame with the
// frame's real time: sounds run on real time, so they go on while the game's time scale is 0. The null backend is
// the default for headless runs and tests; the SDL2_mixer device backend lives in its own target (sf_audio_sdl).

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
/// follow the engine's frames exactly and repeat from run to run.
class NullAudioBackend final : public AudioBackend
{
  public:
    std::string_view GetName() const override { return "null"; }
    void Update(Mixer& mixer, float realDeltaTime) override;
};

} // namespace sf::audio
