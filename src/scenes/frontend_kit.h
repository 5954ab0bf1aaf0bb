#pragma once
// The front-end screens' shared content: their scene names, the menu's click and music, the screen backdrop and
// title, the game's logo drawn from shapes, the lock mark over closed entries, the loading panel with its bar,
// and the object that carries a screen's script and audio source. Built on the ui kit so every screen has the
// look of the game's dialogs. Main thread only, while building a scene.

#include "engine/audio/audio_handle.h"
#include "engine/render/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/sprite.h"
#include "scenes/soundtrack.h"
#include "scenes/ui_kit.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sf::audio
{
class AudioSource;
}

namespace sf::core
{
class Engine;
class GameObject;
class Scene;
} // namespace sf::core

namespace sf::ui
{
class Button;
class Slider;
class Text;
} // namespace sf::ui

namespace sf::scenes::front
{

/// Scene names of the front end, in build order.
inline constexpr std::string_view kSplashScene = "Splash";
inline constexpr std::string_view kMainMenuScene = "MainMenu3";
inline constexpr std::string_view kShowroomScene = "vehicleSelection";
inline constexpr std::string_view kLevelSelectionScene = "LevelSelection";

/// The level screen of a category 1-4: "Levels1".."Levels4".
std::string LevelScreenName(int category);

/// The menu's sounds, made once per engine and kept in the mixer by name; null handles without sound.
struct MenuSounds
{
    audio::ClipHandle click;
    audio::ClipHandle music;             ///< Loops seamlessly; null while it is still being rendered.
    Track musicTrack = Track::MenuTheme; ///< The track of `music`.
};
/// The click and a screen's music: the menu theme, or its showroom variation.
MenuSounds MakeMenuSounds(core::Engine& engine, Track music = Track::MenuTheme);

/// A root canvas with the screen's backdrop: a dark sky-to-ground gradient with a horizon glow in the accent.
core::GameObject& CreateScreen(core::Scene& scene, std::string_view name, kit::Accent accent);

/// A large title across the top of a screen, with a thin accent rule under it.
ui::Text& CreateScreenTitle(core::GameObject& canvas, std::string_view title, kit::Accent accent);

/// The game's logo: an emblem of a robot head and the "SHIFTFRAME" word mark, `scale` 1 being 520 x 150 units.
core::GameObject& CreateLogo(core::GameObject& parent, ui::Vec2 centre, float scale = 1.0f);

/// A lock overlay filling `entry`: it darkens the entry and draws a padlock `markOffset` units from its middle.
/// Does not catch the pointer (the entry's own button, not interactable while locked, does).
core::GameObject& CreateLockOverlay(core::GameObject& entry, ui::Vec2 markOffset = {0.0f, 0.0f});

/// The loading panel of a screen: a card with a title, a bar from 0 to 1 and a percentage label under it.
struct LoadingPanel
{
    core::GameObject* root = nullptr;
    ui::Slider* bar = nullptr;
    ui::Text* percent = nullptr;
};
/// How much of the screen a loading panel takes.
enum class LoadingCover
{
    Screen, ///< A dimmed backdrop over the whole screen: nothing under it can be pressed.
    Card,   ///< Only its card, and even that lets the pointer through: the screen stays usable (the showroom).
};
LoadingPanel CreateLoadingPanel(core::GameObject& canvas, std::string_view title, bool startActive,
                                LoadingCover cover = LoadingCover::Screen);

/// The object that carries a screen's script, with an audio source on the effects bus for its sounds.
core::GameObject& CreateScriptHost(core::Scene& scene, std::string_view name);

/// The front end's one music loop, on an object of the persistent scene named kMenuMusicObject: the first menu
/// screen starts it and the others keep it going where it is, at full volume (the showroom swaps in its variation at
/// the same place in the phrase); nullptr without the music clip.
audio::AudioSource* KeepMenuMusic(core::Engine& engine, const MenuSounds& sounds);
/// Ends the front end's music (the gameplay scene plays its own).
void StopMenuMusic(core::Engine& engine);
inline constexpr std::string_view kMenuMusicObject = "MenuMusic";

/// The window's icon: the logo's emblem (a robot head on the orange plate), 64 x 64 pixels.
render::Image MakeWindowIcon();

/// The pictures the menu's promotion icon cycles through, drawn once per engine into the renderer's texture cache;
/// empty without a renderer.
std::vector<ui::Sprite> MakePromotionPictures(core::Engine& engine);

/// A ring around the focused button of `canvas`, drawn over everything built before it.
void AddFocusRing(core::GameObject& canvas);

/// Ranks the buttons at `paths` (below `canvas`, best first) for the keyboard and gamepad focus of the screen, and
/// adds the focus ring. Every path must name a button built before.
void AddKeyboardFocus(core::GameObject& canvas, std::initializer_list<std::string_view> paths);

/// A button in the ui kit's look that also plays the menu click (for operations that play none themselves).
ui::Button& CreateClickButton(core::GameObject& parent, std::string_view name, std::string_view label,
                              const ui::RectLayout& layout, kit::Accent accent, const MenuSounds& sounds);

} // namespace sf::scenes::front
