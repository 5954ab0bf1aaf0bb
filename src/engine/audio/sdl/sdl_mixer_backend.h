#pragma once
// The sound device backend: opens the default output through SDL2_mixer and feeds it the Mixer's rendered stream
// from SDL's audio thread. Only src/app links it (target sf_audio_sdl). When no device opens, Open fails with a
// clear error and the game carries on silently with the NullAudioBackend. Works with SDL_AUDIODRIVER=dummy.

#include "engine/audio/audio_backend.h"
#include "engine/core/result.h"

#include <memory>
#include <string>

namespace sf::audio
{

/// Device settings. Designated initialisers; omitted fields keep these defaults.
struct SdlMixerDesc
{
    int bufferFrames = 1024; ///< Frames per device buffer: smaller is quicker to respond, larger safer from gaps.
};

/// Plays a Mixer on the sound device. Non-copyable; destroy it before the Mixer (it stops the device first).
class SdlMixerBackend final : public AudioBackend
{
  public:
    /// Opens the default device at the mixer's sample rate in stereo and starts pulling from `mixer`.
    /// Fails with Unsupported naming SDL's reason when there is no audio driver or no device opens.
    [[nodiscard]] static Result<std::unique_ptr<SdlMixerBackend>> Open(Mixer& mixer, const SdlMixerDesc& desc = {});

    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view GetName() const override { return "sdl-mixer"; }
    /// Nothing to do: the device thread moves the mixer on as it renders.
    void Update(Mixer& mixer, float realDeltaTime) override;
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& GetDriverName() const { return m_driver; }

  private:
    explicit SdlMixerBackend(std::string driver) : m_driver(std::move(driver)) {}

    std::string m_driver;
};

} // namespace sf::audio
