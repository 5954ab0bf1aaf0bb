#pragma once
// Keyboard and gamepad access to the gameplay scene's on-screen buttons: PanelFocus gives a panel's main button
// the focus whenever the panel opens (so Enter, Space or the pad's A press it), and ButtonShortcuts clicks an
// on-screen button when its input action is pressed (Pause for the pause button and for Resume). Clicks
// go through the event system, with the button's sound and bindings, exactly as a pointer's. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string_view>
#include <vector>

namespace sf::ui
{
class Button;
class Selectable;
} // namespace sf::ui

namespace sf::scenes
{

/// Focuses `first` each time its object becomes active, and again while the panel is open and the focus is
/// nowhere a pointer could reach (an advert over the panel closed); with `first` empty it takes the focus away
/// from the buttons behind the panel.
class PanelFocus final : public core::Script
{
    SF_CLASS(PanelFocus, core::Script)

  public:
    core::Ref<ui::Selectable> first; ///< The panel's main button.

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    // The buttons of a panel wake after the panel itself, so the focus is given on the first frame it can be.
    bool m_pending = false;
};

/// Input-action shortcuts for on-screen buttons.
class ButtonShortcuts final : public core::Script
{
    SF_CLASS(ButtonShortcuts, core::Script)

  public:
    /// One shortcut; the first entry whose button can be clicked takes a press, so one press never clicks two
    /// buttons (the pause button and Resume share theirs).
    struct Shortcut
    {
        core::Ref<ui::Button> button;
        std::string_view action; ///< An input action (default_actions.h).
    };

    void Add(const Shortcut& shortcut) { m_shortcuts.push_back(shortcut); }

  protected:
    void Update() override;

  private:
    std::vector<Shortcut> m_shortcuts;
};

} // namespace sf::scenes
