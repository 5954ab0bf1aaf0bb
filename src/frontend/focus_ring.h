#pragma once
// FocusRing: draws a frame around the button that has the keyboard and gamepad focus, so the player sees where
// Enter, Space and the pad's A go. It sits on a screen's root canvas and frames only a focus on that canvas (an
// advert's close button, on its own canvas, draws its own). Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::ui
{
class Selectable;
}

namespace sf::frontend
{

/// Keeps `ring` around the focused button of its canvas, hidden when the focus is elsewhere or nowhere.
class FocusRing final : public core::Script
{
    SF_CLASS(FocusRing, core::Script)

  public:
    /// A child of this canvas, drawn over the screen's panels. Designer-filled.
    core::Ref<core::GameObject> ring;
    /// Canvas units between the button's edge and the ring.
    float ringPadding = 6.0f;

  protected:
    void LateUpdate() override;

  private:
    void PlaceAround(const ui::Selectable* focused);
};

} // namespace sf::frontend
