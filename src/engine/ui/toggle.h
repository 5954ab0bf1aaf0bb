#pragma once
// Toggle: a selectable that flips on and off with each click and shows its check graphic while on.
// Main thread only.

#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace sf::ui
{

/// An on/off switch.
class Toggle final : public Selectable
{
  public:
    /// Off, with no check graphic.
    Toggle() = default;

    /// Whether it is switched on.
    bool IsOn() const { return m_isOn; }
    /// Sets the state; listeners hear of a change only.
    void SetIsOn(bool on);
    /// The graphic shown while on (enabled) and hidden while off (disabled).
    void SetCheckGraphic(Graphic* graphic);
    /// Called with the new state after each change.
    void AddListener(std::function<void(bool)> listener) { m_listeners.push_back(std::move(listener)); }

  protected:
    void OnClick() override { SetIsOn(!m_isOn); }

  private:
    void ShowCheck() const;

    core::Ref<Graphic> m_check;
    std::vector<std::function<void(bool)>> m_listeners;
    bool m_isOn = false;
};

} // namespace sf::ui
