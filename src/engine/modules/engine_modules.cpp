/*
 * Assembles an engine from its modules and answers which ones it holds. Installing walks one fixed
 * order, skips what the description leaves out and hands a newly made subsystem to the engine for
 * each of the rest. Audio takes an extra step: its volume settings are declared first, then the
 * system is added, then the settings are pushed to its mixer, a push that can be repeated later.
 * Going the other way, a subsystem is matched back to its module by its runtime type.
 */
#include "engine/modules/engine_modules.h"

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

#include <algorithm>
#include <memory>

namespace sf::modules
{
namespace
{

// The frame order of their hooks: physics steps in the fixed step, animation before LateUpdate, then navigation,
// UI routing, sound and particles after LateUpdate.
constexpr std::array kModuleOrder = {Module::Physics, Module::Animation, Module::Navigation,
                                     Module::Ui,      Module::Audio,     Module::Rendering};
// Indexed by the Module value, not by position in kModuleOrder, so the names must follow the enum.
// Reordering the installation leaves this table alone; a new enum value needs a name at the
// matching place.
constexpr std::array<std::string_view, static_cast<size_t>(Module::Count)> kModuleNames = {
    "physics", "animation", "navigation", "ui", "audio", "rendering",
};

void InstallAudio(core::Engine& engine)
{
    core::Settings& settings = engine.GetSettings();
    settings.DeclareFloat(kSettingMasterVolume, 1.0f, 0.0f, 1.0f);
    settings.DeclareFloat(kSettingMusicVolume, 0.7f, 0.0f, 1.0f);
    settings.DeclareFloat(kSettingEffectsVolume, 1.0f, 0.0f, 1.0f);
    engine.AddSubsystem(std::make_unique<audio::AudioSystem>(engine));
    // Must come after the declarations, whose values it reads, and after AddSubsystem, since it
    // looks the audio system up in the engine and does nothing when it finds none.
    ApplyAudioSettings(engine);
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
    // Null when the object has no mesh renderer or the renderer gives no material; both setters
    // then drop the write, so animating a material property on such an object has no effect.
    static render::Material* MaterialOf(core::GameObject& target)
    {
        auto* renderer = target.GetComponent<render::MeshRenderer>();
        return renderer != nullptr ? renderer->GetMaterial() : nullptr;
    }
};

void Install(core::Engine& engine, Module module, const ModulesDesc& desc)
{
    switch (module)
    {
    case Module::Physics:
        engine.AddSubsystem(std::make_unique<physics::PhysicsSystem>(desc.physics));
        break;
    case Module::Animation:
    {
        // The engine takes the ownership, so the system is reached from here on through the
        // reference AddSubsystem returns.
        auto& animation = engine.AddSubsystem(std::make_unique<anim::AnimationSystem>());
        // Stateless, so one serves every engine.
        static RendererMaterialSink s_materialSink;
        // Passed by address, so the sink has to outlive this call; its static storage sees to
        // that.
        animation.SetMaterialSink(&s_materialSink);
        break;
    }
    case Module::Navigation:
        engine.AddSubsystem(std::make_unique<nav::NavigationSystem>(desc.navigation));
        break;
    case Module::Ui:
        engine.AddSubsystem(std::make_unique<ui::UiSystem>(engine));
        break;
    case Module::Audio:
        InstallAudio(engine);
        break;
    case Module::Rendering:
        engine.AddSubsystem(std::make_unique<render::RenderSystem>(engine));
        break;
    // Count is the number of modules, not a module, so it installs nothing.
    case Module::Count:
        break;
    }
}

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing. A class derived
// from System matches too.
template <typename System> bool Is(const core::Subsystem& subsystem)
{
    return dynamic_cast<const System*>(&subsystem) != nullptr;
}

// Which module a subsystem is, Count for none.
Module ModuleOf(const core::Subsystem& subsystem)
{
    // In the order of the Module values.
    const std::array<bool, static_cast<size_t>(Module::Count)> matches = {
        Is<physics::PhysicsSystem>(subsystem), Is<anim::AnimationSystem>(subsystem),
        Is<nav::NavigationSystem>(subsystem),  Is<ui::UiSystem>(subsystem),
        Is<audio::AudioSystem>(subsystem),     Is<render::RenderSystem>(subsystem),
    };
    // The position of the first match is the Module value: a navigation system sets only entry 2,
    // which is Module::Navigation. With no match, find returns end, at offset 6, which equals
    // Module::Count.
    const auto found = std::find(matches.begin(), matches.end(), true);
    return static_cast<Module>(found - matches.begin());
}

} // namespace

std::span<const Module> ModuleOrder()
{
    return kModuleOrder;
}

std::string_view ModuleName(Module module)
{
    // Count and anything above it give an empty name instead of reading past the table.
    return module < Module::Count ? kModuleNames[static_cast<size_t>(module)] : std::string_view();
}

void ApplyAudioSettings(core::Engine& engine)
{
    auto* audio = engine.GetSubsystem<audio::AudioSystem>();
    // An engine assembled without audio ends here, before the settings are read: InstallAudio is
    // what declares them, and it did not run.
    if (audio == nullptr)
    {
        return;
    }
    const core::Settings& settings = engine.GetSettings();
    audio->GetMixer().SetMasterVolume(settings.GetFloat(kSettingMasterVolume));
    audio->GetMixer().SetBusVolume(audio::Bus::Music, settings.GetFloat(kSettingMusicVolume));
    audio->GetMixer().SetBusVolume(audio::Bus::Effects, settings.GetFloat(kSettingEffectsVolume));
}

void InstallEngineModules(core::Engine& engine, const ModulesDesc& desc)
{
    // Follows kModuleOrder whatever order leftOut was written in. With Audio left out, the engine
    // gets physics, animation, navigation, UI and rendering, in that order.
    for (const Module module : kModuleOrder)
    {
        if (!desc.leftOut.Has(module))
        {
            Install(engine, module, desc);
        }
    }
}

// The order comes from the engine's own subsystem list, not from kModuleOrder, so the result
// reflects what was really added.
std::vector<Module> InstalledModules(const core::Engine& engine)
{
    std::vector<Module> modules;
    for (const core::Subsystem* subsystem : engine.GetSubsystems())
    {
        const Module module = ModuleOf(*subsystem);
        if (module != Module::Count)
        {
            modules.push_back(module);
        }
    }
    return modules;
}

} // namespace sf::modules
