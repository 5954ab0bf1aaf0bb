#pragma once
// BindingHint: the controls written beside an on-screen control, in the words of the device the player touched
// last ("1" on the keyboard, "D-pad Up" on the pad), refreshed when the device changes or a binding is remapped.
// Each part is a label and an input action: "drive W/S  steer A/D". Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string>
#include <vector>

namespace sf::ui
{
class Text;
}

namespace sf::scenes
{

/// Keeps a text showing the bindings of a few actions.
class BindingHint final : public core::Script
{
    SF_CLASS(BindingHint, core::Script)

  public:
    /// One action shown, after its label (none for a lone action).
    struct Part
    {
        std::string label;
        std::string action;
    };
    std::vector<Part> parts;

  protected:
    void Awake() override;
    void Update() override;

  private:
    core::Ref<ui::Text> m_text;
};

} // namespace sf::scenes
