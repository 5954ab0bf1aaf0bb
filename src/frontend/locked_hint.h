#pragma once
// LockedHint: what a press on a locked entry says. The entry's lock overlay is a button bound to Show with the
// message ("Win level 2 to open level 3"); the hint shows it under the entries for a few seconds of real time, so
// the player knows why nothing opened. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string>

namespace sf::ui
{
class Text;
}

namespace sf::frontend
{

/// Shows a short message about a locked entry.
class LockedHint final : public core::Script
{
    SF_CLASS(LockedHint, core::Script)

  public:
    core::Ref<ui::Text> label; ///< Where the message shows; hidden until a locked entry is pressed. Designer-filled.
    float seconds = 2.5f;      ///< Real seconds it stays.

    /// Shows `message` from now for `seconds`.
    void Show(std::string message);

  protected:
    void Update() override;

  private:
    float m_left = 0.0f;
};

} // namespace sf::frontend
