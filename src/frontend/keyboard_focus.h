#pragma once
// KeyboardFocus: keeps the keyboard and gamepad focus on a screen's buttons, so arrows and Enter work without a
// first Tab. The buttons are ranked: when one ranked above the focused button becomes pressable (a dialog opens,
// a level opens), it takes the focus; when the focused button goes away (its panel closes), the best pressable
// one takes it. A focus the screen does not rank (an advert's close button) is left alone while it lasts.
// A ring, when given, frames the focused button of this screen so the player sees where Enter goes.
// Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <vector>

namespace sf::ui
{
class Selectable;
}

namespace sf::frontend
{

/// Ranks a screen's buttons for the keyboard focus.
class KeyboardFocus final : public core::Script
{
    SF_CLASS(KeyboardFocus, core::Script)

  public:
    /// The buttons, best first. Designer-filled.
    std::vector<core::Ref<ui::Selectable>> candidates;
    /// A child of the screen's root canvas drawn around the focused button, `ringPadding` canvas units out; may
    /// be empty. Designer-filled.
    core::Ref<core::GameObject> ring;
    float ringPadding = 6.0f;

  protected:
    void LateUpdate() override;

  private:
    void PlaceRing(ui::Selectable* focused);

    std::vector<bool> m_wasAvailable;
};

} // namespace sf::frontend
