#pragma once
// OptionLabel: keeps a text showing one option's current value ("80 %", "On") or one action's controls on one
// device ("Left/Right, A/D"), so a change from anywhere (a step, a remap, a cancel, a reset) shows at once.
// Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string>

namespace sf::ui
{
class Text;
}

namespace sf::frontend
{

/// Shows a settings row's value, or an action's bindings when `action` is set.
class OptionLabel final : public core::Script
{
    SF_CLASS(OptionLabel, core::Script)

  public:
    std::string key;      ///< A key of OptionRows(). Designer-filled.
    std::string action;   ///< Or an action: its bindings are shown.
    bool gamepad = false; ///< The action's gamepad list rather than its keyboard/mouse one.

  protected:
    void Awake() override;
    void Update() override;

  private:
    core::Ref<ui::Text> m_text;
};

} // namespace sf::frontend
