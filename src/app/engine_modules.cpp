#include "app/engine_modules.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"

#include <memory>

namespace sf::app
{
namespace
{

constexpr const char* kMasterVolume = "audio.master_volume";
constexpr const char* kMusicVolume = "audio.music_volume";
constexpr const char* kEffectsVolume = "audio.effects_volume";

void InstallAudio(core::Engine& engine)
{
    core::Settings& settings = engine.GetSettings();
    settings.DeclareFloat(kMasterVolume, 1.0f, 0.0f, 1.0f);
    settings.DeclareFloat(kMusicVolume, 0.7f, 0.0f, 1.0f);
    settings.DeclareFloat(kEffectsVolume, 1.0f, 0.0f, 1.0f);
    auto& audio = engine.AddSubsystem(std::make_unique<audio::AudioSystem>(engine));
    audio.GetMixer().SetMasterVolume(settings.GetFloat(kMasterVolume));
    audio.GetMixer().SetBusVolume(audio::Bus::Music, settings.GetFloat(kMusicVolume));
    audio.GetMixer().SetBusVolume(audio::Bus::Effects, settings.GetFloat(kEffectsVolume));
}

}  // namespace

void InstallEngineModules(core::Engine& engine)
{
    InstallAudio(engine);
}

}  // namespace sf::app
