#pragma once
// privacypolicy: the privacy policy view of the menu: a scroll view with the policy text and a close button,
// opened by the privacy button, which hides while the view is open. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::frontend
{

/// The privacy policy panel.
class privacypolicy final : public core::Script
{
    SF_CLASS(privacypolicy, core::Script)

  public:
    core::Ref<core::GameObject> scrollview;    ///< Scroll view with the policy text. Designer-filled.
    core::Ref<core::GameObject> crossbt;       ///< Close button of the view. Designer-filled.
    core::Ref<core::GameObject> privacyButton; ///< Button that opens the view. Designer-filled.

    /// Opens the view.
    void OnPrivacyButtonClicked();
    /// Closes it.
    void OnExitButtonClicked();
};

} // namespace sf::frontend
