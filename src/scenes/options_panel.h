#pragma once
// The options panel built into a screen: tabs for sound, display, controls (the actions in pages, then the pad and
// camera), accessibility and game; a remap prompt and the keep-or-revert question for a new resolution. Its logic is
// frontend::OptionsMenu. The main menu opens it from its column, the pause panel from a button of its own.
// Main thread only, while building a scene.

#include "engine/audio/audio_handle.h"
#include "engine/ui/rect.h"

namespace sf::core
{
class GameObject;
}

namespace sf::scenes
{

/// Builds the options panel (hidden) on `canvas`, with its script on a new child of the canvas, and a button at
/// `openerLayout` in `openerParent` that opens it. `click` is the buttons' click sound.
void BuildOptionsPanel(core::GameObject& canvas, core::GameObject& openerParent, const ui::RectLayout& openerLayout,
                       audio::ClipHandle click);

} // namespace sf::scenes
