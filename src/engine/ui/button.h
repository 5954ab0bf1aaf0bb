#pragma once
// Button: a selectable that fires its click event (bindings by operation name, then code listeners) when
// clicked, after playing its click sound. Main thread only.

#include "engine/ui/selectable.h"

namespace sf::ui
{

/// A push button.
class Button final : public Selectable
{
  public:
    /// Interactable, silent, with no bindings.
    Button() = default;

    /// Fired on every click.
    UiEvent& GetOnClick() { return m_onClick; }
    const UiEvent& GetOnClick() const { return m_onClick; }

  protected:
    void OnClick() override { m_onClick.Invoke(); }

  private:
    UiEvent m_onClick;
};

} // namespace sf::ui
