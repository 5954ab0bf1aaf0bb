#pragma once
// MinimapMarkerPose: keeps a minimap marker upright over its object at a fixed height and at its own size, however the
// object is scaled or tilted (a raider a spawn point drops at a random size and that tumbles as it lands). Main thread
// only; metres.

#include "engine/core/script.h"

namespace sf::scenes
{

/// Sits the marker it is on `height` above its parent object, turned only with the object's heading, at scale one.
class MinimapMarkerPose final : public core::Script
{
    SF_CLASS(MinimapMarkerPose, core::Script)

  public:
    float height = 30.0f; ///< Metres above the object's origin.

  protected:
    void LateUpdate() override;
};

} // namespace sf::scenes
