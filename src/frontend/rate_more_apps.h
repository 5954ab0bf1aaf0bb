#pragma once
// RateMoreApps: the rating panel (five stars; four or five offer the rating page, fewer a thank-you), the
// more-games panel (its promotion icons follow 1.1 seconds after it opens, with a link to the developer's page),
// the watch-a-video offer and a few general menu operations (play, back to the menu, quit). The two web pages
// are opened through the platform's web page service, whose addresses are settings. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "state/shared_statics.h"

#include <string_view>
#include <vector>

namespace sf::audio
{
class AudioSource;
}

namespace sf::frontend
{

/// Seconds between opening the more-games panel and showing its icons.
inline constexpr float kMoreAppsIconDelay = 1.1f;
/// The scene the panels' play button loads.
inline constexpr std::string_view kShowroomSceneName = "vehicleSelection";

/// The menu panels.
class RateMoreApps final : public core::Script, public state::RateMoreAppsStatics
{
    SF_CLASS(RateMoreApps, core::Script)

  public:
    // Designer fields.
    core::Ref<core::GameObject> MoreAppsPanel;                ///< More-games panel.
    std::vector<core::Ref<core::GameObject>> adiconsmoreapps; ///< Its promotion icons.
    core::Ref<core::GameObject> RateUsPanel;                  ///< Rating panel.
    std::vector<core::Ref<core::GameObject>> EmptyStars;      ///< The five empty stars.
    std::vector<core::Ref<core::GameObject>> FilledStars;     ///< The five filled stars, in star order.
    core::Ref<core::GameObject> submitButton;                 ///< Takes a satisfied player to the rating page.
    core::Ref<core::GameObject> ThanksText;                   ///< Thank-you for a low rating.
    core::Ref<core::GameObject> Adicon;                       ///< The menu's promotion icon.
    core::Ref<core::GameObject> WatchVideo;                   ///< Watch-a-video offer panel.
    core::Ref<core::GameObject> loadingpanel;                 ///< Shown while the next scene loads.
    core::Ref<audio::AudioSource> Gamesounds;                 ///< Menu music and sounds; muted on play.

    void RateUs();
    /// Shows the rating of star i (0-4 for one to five stars); a negative i shows the thank-you only.
    void ActivateStars(int i);
    /// Opens the rating page.
    void OnSubmit();
    void OnReset();
    void MoreApps();
    /// Shows the promotion icons; called by name after MoreApps.
    void icon();
    void OnCancel();
    /// Opens the developer's page.
    void OnMoreAppsPanel();
    void shop();
    void No();
    /// Switches `menu` by its own active flag.
    void EnableMenu(core::Ref<core::GameObject> menu);
    /// Loading panel on, menu sounds muted, the showroom loaded.
    void Play();
    /// Loads the main menu (scene 1).
    void OnSpinWheel();
    void YesExit();
};

} // namespace sf::frontend
