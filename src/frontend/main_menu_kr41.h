#pragma once
// MainMenu_KR41: the main menu (scene 1, "MainMenu3"). Play goes on to the showroom, the scene after this one;
// Exit shows an interstitial and the exit dialog in place of the menu's buttons; the dialog's yes quits (the
// preferences are saved on the way out), its no brings the menu back. Every button plays the click sound on the
// script object's audio source. A top banner shows while the menu is up. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "state/shared_statics.h"

namespace sf::frontend
{

/// The main menu.
class MainMenu_KR41 final : public core::Script, public state::MainMenuStatics
{
    SF_CLASS(MainMenu_KR41, core::Script)

  public:
    // Designer fields.
    core::Ref<core::GameObject> dialogexit; ///< Exit confirmation dialog; inactive at start.
    core::Ref<core::GameObject> play;       ///< Play button.
    core::Ref<core::GameObject> moreapps;   ///< More-games button; never switched here.
    core::Ref<core::GameObject> feedback;   ///< Rate-us button.
    core::Ref<core::GameObject> exitbt;     ///< Exit button.
    core::Ref<core::GameObject> miniadicon; ///< Small promotion icon.
    audio::ClipHandle buttonSound;          ///< Click sound.

    /// Loads the scene after this one (the showroom).
    void Play();
    /// Click only; the more-games panel is opened by RateMoreApps.
    void MoreApps();
    /// Click only; the rating panel is opened by RateMoreApps.
    void FeedBack();
    /// Interstitial, click, the exit dialog up and the menu's buttons (all but more-games) hidden.
    void Exit();
    /// Quits the game.
    void ButtonYes();
    /// Closes the exit dialog and shows the menu's buttons again.
    void ButtonNo();

  protected:
    void Start() override;

  private:
    void SetMenuButtonsActive(bool active);
};

} // namespace sf::frontend
