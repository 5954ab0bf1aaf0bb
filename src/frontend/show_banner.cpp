#include "frontend/show_banner.h"

#include "frontend/screen_services.h"
#include "platform/advert_service.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(ShowBanner)

void ShowBanner::Describe(Builder& /*c*/)
{
    // No operations or fields: it acts on start only.
}

void ShowBanner::Start()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->ShowBanner(platform::BannerPosition::Bottom);
    }
}

} // namespace sf::frontend
