#pragma once
// ControlsHelp: the overlay that lists the controls in use, opened and closed with the ControlsHelp action (F1, the
// pad's Start) or its Close button, on every screen. It shows what the binding table says now, in the words of the
// device the player used last: the controls of the current form in the city (the walking and flying forms', or the
// road forms'), and those every screen shares. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::core
{
class Engine;
class GameObject;
} // namespace sf::core

namespace sf::ui
{
class Text;
}

namespace sf::scenes
{

/// Keeps the controls overlay.
class ControlsHelp final : public core::Script
{
    SF_CLASS(ControlsHelp, core::Script)

  public:
    core::Ref<core::GameObject> panel; ///< Shown while open. Designer-filled.
    core::Ref<ui::Text> title;         ///< "CONTROLS: CAR".
    core::Ref<ui::Text> actions;       ///< One action a line.
    core::Ref<ui::Text> bindings;      ///< Its controls, line by line.

    /// Opens or closes the overlay.
    void Toggle();
    /// Closes it.
    void Close();

  protected:
    void Update() override;

  private:
    void Refresh();
};

/// The overlay on a canvas of the persistent scene, closed; once per engine, after the UI module.
void InstallControlsHelp(core::Engine& engine);

} // namespace sf::scenes
