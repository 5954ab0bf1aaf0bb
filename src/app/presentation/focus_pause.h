#pragma once
// FocusPause: what the game does while another window has the focus. A level pauses as its pause button would
// when that button can be pressed; at any other moment (the intro panels, an advert over the button) the whole
// game holds at time scale 0 until the focus comes back, so no countdown runs unseen. The sound is lowered
// meanwhile. Main thread only.

namespace sf::core
{
class Engine;
} // namespace sf::core

namespace sf::app
{

/// Pauses the game on focus loss and gives it back on focus gain.
class FocusPause
{
  public:
    /// Reads the player's "display.pause_on_focus_loss" option.
    explicit FocusPause(core::Engine& engine) : m_engine(engine) {}

    void OnFocusLost();
    void OnFocusGained();
    bool IsUnfocused() const { return m_unfocused; }

  private:
    core::Engine& m_engine;
    bool m_unfocused = false;
    bool m_holding = false;
    float m_heldTimeScale = 1.0f;
    float m_focusedMasterVolume = 1.0f;
};

} // namespace sf::app
