#include "app/engine_modules.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/material_property_sink.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "platform/house_advert_service.h"
#include "platform/web_pages.h"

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

// Animated material properties go to the renderer's own copy of its material, so one object's flash or
// burn never shows on the others that share the material.
class RendererMaterialSink final : public anim::MaterialPropertySink
{
public:
    void SetMaterialFloat(core::GameObject& target, std::string_view property, float value) override
    {
        if (render::Material* material = MaterialOf(target))
        {
            material->SetFloat(property, value);
        }
    }
    void SetMaterialColor(core::GameObject& target, std::string_view property, const core::Vec4& color) override
    {
        if (render::Material* material = MaterialOf(target))
        {
            material->SetColor(property, color);
        }
    }

private:
    static render::Material* MaterialOf(core::GameObject& target)
    {
        auto* renderer = target.GetComponent<render::MeshRenderer>();
        return renderer != nullptr ? renderer->GetMaterial() : nullptr;
    }
};

}  // namespace

void InstallEngineModules(core::Engine& engine)
{
    // The order is the frame order of their hooks: physics steps in the fixed step, animation before
    // LateUpdate, then navigation, UI routing, sound and particles after LateUpdate.
    engine.AddSubsystem(std::make_unique<physics::PhysicsSystem>());
    auto& animation = engine.AddSubsystem(std::make_unique<anim::AnimationSystem>());
    static RendererMaterialSink s_materialSink;
    animation.SetMaterialSink(&s_materialSink);
    engine.AddSubsystem(std::make_unique<nav::NavigationSystem>());
    engine.AddSubsystem(std::make_unique<ui::UiSystem>(engine));
    InstallAudio(engine);
    engine.AddSubsystem(std::make_unique<render::RenderSystem>(engine));
}

}  // namespace sf::app

namespace sf::app
{

void InstallPlatformServices(core::Engine& engine, core::FileSystem& fileSystem, const std::filesystem::path& dataDir)
{
    engine.AddSubsystem(std::make_unique<platform::HouseAdvertService>(
        engine, platform::HouseAdvertDesc{.fileSystem = &fileSystem,
                                          .consentFile =
                                              dataDir.empty() ? std::filesystem::path() : dataDir / "adverts.toml"}));
    engine.AddSubsystem(
        std::make_unique<platform::WebPageService>(engine, std::make_unique<platform::DesktopUrlOpener>()));
}

}  // namespace sf::app
