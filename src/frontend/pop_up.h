#pragma once
// PopUp: each time its object is switched on, shows a message panel and writes the message into its label.
// Switching the object off leaves the panel as it is. Main thread only.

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

/// Shows a message panel on activation.
class PopUp final : public core::Script
{
    SF_CLASS(PopUp, core::Script)

  public:
    core::Ref<core::GameObject> pop_up_panel; ///< The message panel. Designer-filled.
    std::string text_to_show;                 ///< The message. Designer-filled.
    core::Ref<ui::Text> pop_up_text;          ///< The label inside the panel. Designer-filled.

  protected:
    void OnEnable() override;
};

} // namespace sf::frontend
