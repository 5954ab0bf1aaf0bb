#include "frontend/ads_initializer.h"

#include "frontend/screen_services.h"
#include "platform/advert_service.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(AdsInitializer)

void AdsInitializer::Describe(Builder& /*c*/)
{
    // No operations or fields: it acts on start only.
}

void AdsInitializer::Start()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->Initialise();
    }
}

} // namespace sf::frontend
