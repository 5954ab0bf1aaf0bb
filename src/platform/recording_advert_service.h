#pragma once
// RecordingAdvertService: an advertising service that shows nothing and writes down each call, in order, as one
// string ("initialise", "consent-get", "consent-set", "banner-show top", "banner-show bottom", "banner-hide",
// "interstitial"), for tests and the automation interface's `ads` command. The consent answer is kept in memory.
// Main thread only.

#include "platform/advert_service.h"

#include <string>
#include <vector>

namespace sf::platform
{

/// An advertising service that records its calls.
class RecordingAdvertService final : public AdvertService
{
  public:
    void Initialise() override;
    [[nodiscard]] bool GetConsent() override;
    void SetConsent(bool granted) override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;
    void ShowInterstitial() override;

    /// Every call so far, oldest first.
    const std::vector<std::string>& GetCalls() const override { return m_calls; }
    /// How many times `call` was made.
    int Count(std::string_view call) const;
    /// Forgets the calls made so far.
    void ClearCalls() { m_calls.clear(); }
    /// True while a banner is shown.
    bool IsBannerShown() const { return m_bannerShown; }

  private:
    std::vector<std::string> m_calls;
    bool m_consent = false;
    bool m_bannerShown = false;
};

} // namespace sf::platform
