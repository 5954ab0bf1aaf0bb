/*
 * Answers each advert call by appending a fixed string to m_calls and updating at most one flag,
 * which the getters read back.
 */
#include "platform/recording_advert_service.h"

#include <algorithm>

namespace sf::platform
{

void RecordingAdvertService::Initialise()
{
    m_calls.emplace_back("initialise");
}

bool RecordingAdvertService::GetConsent()
{
    // Repeated questions are each logged, unlike in HouseAdvertService.
    m_calls.emplace_back("consent-get");
    return m_consent;
}

void RecordingAdvertService::SetConsent(bool granted)
{
    m_calls.emplace_back("consent-set");
    m_consent = granted;
}

void RecordingAdvertService::ShowBanner(BannerPosition position)
{
    m_calls.emplace_back(position == BannerPosition::Top ? "banner-show top" : "banner-show bottom");
    m_bannerShown = true;
}

void RecordingAdvertService::HideBanner()
{
    m_calls.emplace_back("banner-hide");
    m_bannerShown = false;
}

void RecordingAdvertService::ShowInterstitial()
{
    m_calls.emplace_back("interstitial");
}

int RecordingAdvertService::Count(std::string_view call) const
{
    // Matches whole strings, so "banner-show" alone counts neither "banner-show top" nor
    // "banner-show bottom".
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

} // namespace sf::platform
