#pragma once
// The engine's modules put into an engine in their declared order, the frame order of their hooks (physics,
// animation, navigation, UI, audio, rendering), with the settings they read. The app, every test fixture and every
// benchmark assemble their engine here; a test that wants fewer modules names the ones it leaves out. The engine
// owns what is added. Main thread only, before the first scene loads.

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_types.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace sf::modules
{

/// One engine module.
enum class Module : uint8_t
{
    Physics,
    Animation,
    Navigation,
    Ui,
    Audio,
    Rendering,
    Count
};

/// A set of modules.
class ModuleSet
{
  public:
    constexpr ModuleSet() = default;
    constexpr ModuleSet(std::initializer_list<Module> modules)
    {
        for (const Module module : modules)
        {
            m_bits |= Bit(module);
        }
    }
    /// Every module but those named: for a test of one or two modules.
    [[nodiscard]] static constexpr ModuleSet AllExcept(std::initializer_list<Module> kept)
    {
        ModuleSet set;
        set.m_bits = static_cast<uint32_t>(~ModuleSet(kept).m_bits & (Bit(Module::Count) - 1));
        return set;
    }
    [[nodiscard]] constexpr bool Has(Module module) const { return (m_bits & Bit(module)) != 0; }

  private:
    static constexpr uint32_t Bit(Module module) { return 1u << static_cast<uint32_t>(module); }

    uint32_t m_bits = 0;
};

/// How the modules are assembled; every field has the game's value by default.
struct ModulesDesc
{
    ModuleSet leftOut;                   ///< Modules this engine goes without (tests that need fewer say which).
    physics::WorldDesc physics = {};     ///< The physics world (benchmarks tune it).
    nav::NavigationDesc navigation = {}; ///< Mesh building and crowd (tests slow the background build down).
};

/// The modules in the order the app adds them.
[[nodiscard]] std::span<const Module> ModuleOrder();
/// "physics", "animation", "navigation", "ui", "audio", "rendering".
[[nodiscard]] std::string_view ModuleName(Module module);

/// The sound volumes, 0..1: master, the music bus, and the effects bus (which also scales the interface's clicks).
inline constexpr std::string_view kSettingMasterVolume = "audio.master_volume";
inline constexpr std::string_view kSettingMusicVolume = "audio.music_volume";
inline constexpr std::string_view kSettingEffectsVolume = "audio.effects_volume";

/// Hands the volume settings to the mixer (after the player changed them); nothing without sound.
void ApplyAudioSettings(core::Engine& engine);

/// Adds the modules to `engine` in their declared order, leaving out `desc.leftOut`, and applies the player's
/// settings to them (the sound volumes). Call once, after Engine::OpenStorage when the engine has player files.
void InstallEngineModules(core::Engine& engine, const ModulesDesc& desc = {});

/// Assembles `engine` with `module` alone, leaving out every other, and returns it (of type System): the
/// module's own tests use this.
template <typename System> System& InstallOnly(core::Engine& engine, Module module)
{
    InstallEngineModules(engine, {.leftOut = ModuleSet::AllExcept({module})});
    System* system = engine.GetSubsystem<System>();
    SF_ASSERT(system != nullptr, "InstallOnly names the module of the system type it returns");
    return *system;
}

/// The modules `engine` has, in the order it steps them (other subsystems, such as platform services, are skipped).
[[nodiscard]] std::vector<Module> InstalledModules(const core::Engine& engine);

} // namespace sf::modules
