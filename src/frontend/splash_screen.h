#pragma once
// SplashScreen: the first screen. It asks the advertising service once for the player's consent: on a first start
// the privacy panel shows and the game waits for its accept button; once consent is recorded (then and on every
// later start) the main menu follows, at once after the accept button, else three seconds after the splash shows.
// A top banner shows meanwhile. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::frontend
{

/// Seconds the splash stays up when consent was given before.
inline constexpr float kSplashSeconds = 3.0f;

/// The splash and consent screen.
class SplashScreen final : public core::Script
{
    SF_CLASS(SplashScreen, core::Script)

  public:
    /// Privacy and consent panel with the notice and the accept button. Designer-filled.
    core::Ref<core::GameObject> privacyPanel;

    /// Bound to the accept button: records consent, hides the panel and loads the main menu at once.
    void SetUserConsent();
    /// Loads the main menu (scene 1); called by name after the splash delay.
    void LoadMainMenu();

  protected:
    void Start() override;
    void Update() override;
};

} // namespace sf::frontend
