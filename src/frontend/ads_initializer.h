#pragma once
// AdsInitializer: starts the advertising service when its scene starts; put once in a scene that runs before the
// first advert is asked for. Main thread only.

#include "engine/core/script.h"

namespace sf::frontend
{

/// Starts the advertising service.
class AdsInitializer final : public core::Script
{
    SF_CLASS(AdsInitializer, core::Script)

  protected:
    void Start() override;
};

} // namespace sf::frontend
