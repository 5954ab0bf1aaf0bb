/*
 * Looks the advertising service up by type among the engine's subsystems.
 */
#include "platform/advert_service.h"

#include "engine/core/engine.h"

namespace sf::platform
{

AdvertService* FindAdvertService(const core::Engine& engine)
{
    return engine.GetSubsystem<AdvertService>();
}

} // namespace sf::platform
