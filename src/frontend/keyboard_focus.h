#pragma once
// KeyboardFocus: keeps the keyboard and gamepad focus on a screen's buttons, so arrows and Enter work without a
// first Tab. The buttons are ranked: when one ranked above the focused button becomes pressable (a dialog opens,
// a level opens), it takes the focus, unless the focused button came back in the same moment (a closed panel gave
// the focus back to the button that opened it); when the focused button goes away (its panel closes), the best
// pressable one takes it. A button under an open advert or dialog is not pressable. A focus the screen does not rank
// (an advert's close button) is left alone while it lasts. Main thread only.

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

  protected:
    void LateUpdate() override;

  private:
    std::vector<bool> m_wasAvailable;
};

} // namespace sf::frontend
