#pragma once
// Small helpers the front-end screens share: the click sound, the advertising
// service (calls are skipped when the game runs without one), and the scene numbers the screens rely on.
// Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/ref.h"

#include <vector>

namespace sf::core
{
class Component;
class Engine;
class GameObject;
} // namespace sf::core

namespace sf::platform
{
class AdvertService;
}

namespace sf::frontend
{

/// Build numbers of the screens that are loaded by number.
inline constexpr int kMainMenuScene = 1;
inline constexpr int kCategoryScene = 3;

/// Plays the click `clip` once, on the interface bus as the buttons' own clicks are; silent without a UI or for a
/// null clip.
void PlayClick(const core::Component& script, audio::ClipHandle clip);

/// The engine's advertising service, or nullptr (no adverts in this run).
platform::AdvertService* Adverts(const core::Engine& engine);

/// Switches the object on or off; nothing when the field is empty or the object is gone.
void SetObjectActive(const core::Ref<core::GameObject>& object, bool active);

/// Opens a locked entry of a selection screen: its button takes presses and its lock overlay, the child at
/// `lockChild`, is switched off. Nothing for an empty entry; a missing child is skipped.
void OpenLockedEntry(const core::Ref<core::GameObject>& entry, int lockChild);

/// Opens the first `count` entries (at most as many as there are).
void OpenFirstEntries(const std::vector<core::Ref<core::GameObject>>& entries, int count, int lockChild);

/// The build number of the running scene.
int CurrentSceneNumber(core::Engine& engine);

} // namespace sf::frontend
