#pragma once
// The game's look for UI built by the scene builders: colours, framed dialog cards over a dimmed screen, titles,
// body texts, action buttons and button rows, and binding a button to an operation by name. Shared by the
// gameplay scene and the front-end screens. Main thread only, while building a scene.

#include "engine/core/value.h"
#include "engine/ui/markup.h"
#include "engine/ui/rect.h"

#include <string_view>

namespace sf::core
{
class Engine;
class GameObject;
} // namespace sf::core
namespace sf::ui
{
class Button;
class Text;
} // namespace sf::ui

namespace sf::scenes::kit
{

/// What a dialog or button stands for; picks its colour.
enum class Accent
{
    Neutral, ///< Steel blue: pause, loading, general actions.
    Good,    ///< Green: success, continue.
    Bad,     ///< Red: failure, game over.
    Warning, ///< Amber: time's up, offers.
    Dark,    ///< Slate: secondary actions (main menu).
};

/// The colour of an accent.
ui::Color AccentColor(Accent accent);
/// The colour of an accent on a screen of `engine`: success, failure and warning come from the colour-blind safe set
/// when the player chose it.
ui::Color AccentColor(Accent accent, core::Engine& engine);
/// Colour of body text.
inline constexpr ui::Color kTextColor{0.92f, 0.94f, 0.97f, 1.0f};
/// Colour of the card behind a dialog's contents.
inline constexpr ui::Color kCardColor{0.08f, 0.10f, 0.14f, 0.96f};
/// The dimmed screen behind a dialog.
inline constexpr ui::Color kBackdropColor{0.0f, 0.0f, 0.0f, 0.62f};

/// A dialog: a root that fills the screen and dims it (it also catches the pointer, so nothing behind it can be
/// pressed), with a framed card in the middle that carries a title bar in the accent colour.
struct Dialog
{
    core::GameObject* root = nullptr; ///< Activate or deactivate this to show or hide the dialog.
    core::GameObject* card = nullptr; ///< Put the contents here (canvas units, origin at the card's bottom left).
};

/// Creates a dialog under `canvas`, shown or hidden from the start.
Dialog CreateDialog(core::GameObject& canvas, std::string_view name, std::string_view title, Accent accent,
                    ui::Vec2 cardSize, bool startActive);

/// A centred text of `fontSize` in the kit's text colour, at `layout` in `parent`.
ui::Text& CreateBodyText(core::GameObject& parent, std::string_view name, const ui::RectLayout& layout,
                         std::string_view text, float fontSize = 24.0f);

/// A button in the accent colour with a bold label.
ui::Button& CreateActionButton(core::GameObject& parent, std::string_view name, std::string_view label,
                               const ui::RectLayout& layout, Accent accent);

/// The place of button `index` of `count` in a row along the bottom of a card `cardWidth` units wide.
ui::RectLayout ButtonRowSlot(int index, int count, float cardWidth);

/// Adds a click binding: the operation "Class.operation" on `target`, with an optional argument.
void Bind(ui::Button& button, core::GameObject& target, std::string_view operation, const core::Value& argument = {});

} // namespace sf::scenes::kit
