#pragma once
// The development scenes: one sandbox per engine feature, registered by category and name ("dev/physics-stack")
// and opened with `shiftframe --scene dev/physics-stack`. Each shows its feature on the common stage with a title,
// a line of help and a status line. Their scripts are in dev_scripts.h. Main thread only.

#include <string_view>

namespace sf::core
{
class Engine;
class Scene;
} // namespace sf::core

namespace sf::scenes::dev
{

inline constexpr std::string_view kPhysicsStackScene = "dev/physics-stack";
inline constexpr std::string_view kNavigationScene = "dev/navigation";
inline constexpr std::string_view kAnimationScene = "dev/animation";
inline constexpr std::string_view kAudioScene = "dev/audio";
inline constexpr std::string_view kUiScene = "dev/ui";
inline constexpr std::string_view kDroidArenaScene = "droid-arena";

/// Adds the title band and a panel of UI elements to the render test scene.
void AddRenderTestOverlay(core::Scene& scene);

/// Registers every development scene by name (they are not in the build list) and their scripts' class tables.
void RegisterDevScenes(core::Engine& engine);

/// A pyramid of boxes, spheres dropped beside it, a trigger gate in front that lights up while something is inside,
/// and a ball thrown through the gate at the pyramid with Space.
void BuildPhysicsStackScene(core::Scene& scene);

/// Agents walking between random goals around a grid of blocks, their paths drawn as lines.
void BuildNavigationScene(core::Scene& scene);

/// An animator switched between two states by a button or Space, a looping and a ping-pong clip, and a clip that
/// animates a material colour.
void BuildAnimationScene(core::Scene& scene);

/// Buttons for each ready-made sound, a looping engine hum, and a positioned hum that circles the listener.
void BuildAudioScene(core::Scene& scene);

/// One droid of each kind at its own post, and the player substitute that wakes and fights them.
void BuildDroidArenaScene(core::Scene& scene);

/// Every UI widget: marked-up texts, filled images driven by a slider, buttons, a toggle and a scroll view.
void BuildUiScene(core::Scene& scene);

} // namespace sf::scenes::dev
