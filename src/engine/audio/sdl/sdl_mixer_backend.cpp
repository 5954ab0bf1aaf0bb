#include "engine/audio/sdl/sdl_mixer_backend.h"

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace sf::audio
{
namespace
{

// SDL_mixer's music hook receives the whole output buffer; rendering the Mixer into it lets our own voices (with
// pitch, pan and buses) reach the device without going through SDL_mixer's fixed-pitch channels.
void FillDeviceBuffer(void* user, Uint8* stream, int length)
{
    auto* mixer = static_cast<Mixer*>(user);
    mixer->Render({reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)});
}

Error DeviceError(std::string_view what)
{
    Error error{ErrorCode::Unsupported,
                fmt::format("no sound: {} ({}); the game plays on silently", what, SDL_GetError())};
    LogLine(LogLevel::Warning, "audio.device-failed", error.message);
    return error;
}

} // namespace

Result<std::unique_ptr<SdlMixerBackend>> SdlMixerBackend::Open(Mixer& mixer, const SdlMixerDesc& desc)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        return DeviceError("cannot start SDL audio");
    }
    // No format changes allowed: SDL converts to whatever the device wants, so the hook always gets float stereo at
    // the mixer's rate.
    if (Mix_OpenAudioDevice(mixer.GetSampleRate(), AUDIO_F32SYS, 2, desc.bufferFrames, nullptr, 0) != 0)
    {
        Error error = DeviceError("cannot open the sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend(driver != nullptr ? driver : "unknown"));
    Mix_HookMusic(&FillDeviceBuffer, &mixer);
    Log(LogLevel::Info, "audio.device-opened", "sound through SDL driver '{}' at {} Hz", backend->m_driver,
        mixer.GetSampleRate());
    return backend;
}

SdlMixerBackend::~SdlMixerBackend()
{
    // Unhooking takes SDL's audio lock, so no render is running on the Mixer once this returns.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Update(Mixer&, float) {}

} // namespace sf::audio
