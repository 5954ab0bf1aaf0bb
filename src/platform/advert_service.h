#pragma once
// AdvertService: the advertising calls the game makes at fixed points of its flow (initialise, ask and set the
// player's consent, show a banner at the top or bottom, hide it, show a full-screen interstitial). It is an engine
// subsystem, so scripts reach it with FindAdvertService(engine); a game without one shows no adverts. Every call
// returns at once and never blocks or fails the game. Main thread only.

#include "engine/core/subsystem.h"

#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{
class Engine;
}

namespace sf::platform
{

/// Where a banner sits.
enum class BannerPosition
{
    Top,
    Bottom,
};

/// The advertising service.
class AdvertService : public core::Subsystem
{
  public:
    /// Starts the service (the splash screen does this once).
    virtual void Initialise() = 0;
    /// The player's stored answer to the consent question; false until one is set.
    [[nodiscard]] virtual bool GetConsent() = 0;
    /// Stores the player's answer.
    virtual void SetConsent(bool granted) = 0;
    /// Shows a banner across the top or bottom of the screen, in the size that fits the screen's width.
    virtual void ShowBanner(BannerPosition position) = 0;
    /// Hides the banner; does nothing when none is shown.
    virtual void HideBanner() = 0;
    /// Shows a full-screen advert that the player closes.
    virtual void ShowInterstitial() = 0;
    /// Every call so far, oldest first, its name first ("initialise", "consent-get", "banner-show top", ...).
    [[nodiscard]] virtual const std::vector<std::string>& GetCalls() const = 0;
};

/// The engine's advertising service, or nullptr when none was added.
AdvertService* FindAdvertService(const core::Engine& engine);

} // namespace sf::platform
