#pragma once
// AudioSystem: the engine subsystem that owns the Mixer and its backend. After LateUpdate each frame it moves the
// playing sources' gains and pans to where their objects and the listener now are, lets the backend run the mixer
// on by the frame's real time (sounds go on while the time scale is 0, as menus need), and removes finished
// temporary sources. Main thread only; the backend may render on its own thread.

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/audio/spatial.h"
#include "engine/core/component_list.h"
#include "engine/core/subsystem.h"

#include <memory>

namespace sf::core
{
class Engine;
}

namespace sf::audio
{

class AudioListener;
class AudioSource;

/// The engine's sound module. Add one per engine; sources and listeners find it with GetSubsystem.
class AudioSystem final : public core::Subsystem
{
  public:
    /// Starts with a NullAudioBackend; the app swaps in a device backend with SetBackend when one opens.
    explicit AudioSystem(core::Engine& engine, const MixerDesc& mixer = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The clip cache, voices, volumes and the pause of all sounds.
    Mixer& GetMixer() { return m_mixer; }
    /// Replaces the backend (the old one is closed first); nullptr goes back to the null backend.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& GetBackend() { return *m_backend; }

    /// The gain, pan, Doppler shift and air filter a source at its object's position gets from the current
    /// listener. Without a live AudioListener the listener stands still at the world origin facing +Z.
    SpatialMix MixFor(const AudioSource& source) const;

    void FrameUpdate(float deltaTime) override;
    void EndFrame() override;

  private:
    friend class AudioListener;
    friend class AudioSource;

    // A source with voices is watched until they have all ended.
    void Watch(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // Where the ears are this frame, and how fast they move.
    void TrackListener(float deltaTime);

    struct ListenerPose
    {
        core::Vec3 position{0.0f};
        core::Vec3 right{1.0f, 0.0f, 0.0f};
        core::Vec3 velocity{0.0f};
        bool live = false;
    };

    core::Engine& m_engine;
    // Declared before the backend so that the backend, which may be rendering from it, is destroyed first.
    Mixer m_mixer;
    std::unique_ptr<AudioBackend> m_backend;
    core::ComponentList<AudioSource> m_watched;
    core::ComponentList<AudioListener> m_listeners;
    ListenerPose m_listener;
};

} // namespace sf::audio
