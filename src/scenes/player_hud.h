#pragma once
// The player's part of the HUD of "The City 1": the hit counter with the target sentence, the mission statement
// and the enemy picture (top left); the form buttons and the fly buttons (bottom right), each with its key and pad
// binding written beside it; the walking and flying stick (bottom left); the driving overlays of the road vehicle
// and the bike with their own stick; and the notice shown when a flying form is not open yet. All of it sits under
// the level's GameControls group, which the dialog controller hides and shows (the minimap is city_minimap.h's).
// Main thread only, while building a scene.

#include "engine/ui/sprite.h"

#include <array>
#include <vector>

namespace sf::core
{
class GameObject;
} // namespace sf::core
namespace sf::render
{
class RenderSystem;
}
namespace sf::ui
{
class Button;
class Image;
class Text;
} // namespace sf::ui

namespace sf::scenes
{

/// What the builder made, for the controller's designer fields.
struct PlayerHud
{
    core::GameObject* joystick = nullptr;          ///< The stick named "playerjoystick"; inactive.
    std::array<core::GameObject*, 2> overlays{};   ///< Road vehicle, bike; inactive.
    std::array<core::GameObject*, 2> flyButtons{}; ///< Altitude, stop.
    core::GameObject* notice = nullptr;            ///< Flying forms not open yet; inactive.
    ui::Text* hits = nullptr;
    ui::Text* statement = nullptr;
    ui::Text* target = nullptr;
    core::GameObject* enemyPicture = nullptr; ///< Carries the UI image.
    std::vector<ui::Sprite> enemyPictures;    ///< One per mission category (empty without a renderer).
};

/// The weapons' part of the HUD (bottom right, above the fly buttons) and the health bar (top left): what the
/// mission binds to the weapon controller.
struct WeaponHud
{
    core::GameObject* panel = nullptr;        ///< Under GameControls: away whenever the controls are.
    std::array<ui::Button*, 2> fireButtons{}; ///< Held fire, fire buttons 1 and 2.
    ui::Button* rocketButton = nullptr;       ///< One rocket per press.
    ui::Button* switchButton = nullptr;
    core::GameObject* weaponIcon = nullptr; ///< On the switch button: carries the selected weapon's icon.
    std::array<ui::Sprite, 4> weaponIcons;  ///< Cannon, missiles, rockets, twin guns.
    std::array<ui::Text*, 2> ammunition{};  ///< Of launchers 0 and 1.
    ui::Image* healthBar = nullptr;         ///< Filled horizontally.
};

/// Builds the weapon buttons, icons, ammunition texts and health bar under `gameControls`.
WeaponHud BuildWeaponHud(core::GameObject& gameControls, render::RenderSystem* render);

/// Builds the player's HUD under `gameControls`; the buttons call the controller on `controls`.
PlayerHud BuildPlayerHud(core::GameObject& gameControls, core::GameObject& controls, render::RenderSystem* render);

} // namespace sf::scenes
