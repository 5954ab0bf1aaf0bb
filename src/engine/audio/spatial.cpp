#include "engine/audio/spatial.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace sf::audio
{

float DistanceGain(const Attenuation& attenuation, float distance)
{
    const float minDistance = std::max(attenuation.minDistance, 1e-3f);
    const float maxDistance = std::max(attenuation.maxDistance, minDistance);
    const float clamped = std::clamp(distance, minDistance, maxDistance);
    switch (attenuation.rolloff)
    {
    case Rolloff::Logarithmic:
        return minDistance / clamped;
    case Rolloff::Linear:
        // An empty range (min == max) is a hard edge: full gain inside, silence outside.
        if (maxDistance <= minDistance)
        {
            return distance <= minDistance ? 1.0f : 0.0f;
        }
        return 1.0f - (clamped - minDistance) / (maxDistance - minDistance);
    }
    return 1.0f;
}

SpatialMix Spatialize(const core::Vec3& listener, const core::Vec3& listenerRight, const core::Vec3& source,
                      float spatialBlend, const Attenuation& attenuation)
{
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    const core::Vec3 offset = source - listener;
    const float distance = glm::length(offset);
    // A sound at the listener's own position has no side; leave it centred rather than divide by zero.
    const float side = distance > 1e-4f ? glm::dot(offset / distance, listenerRight) : 0.0f;
    return {.gain = core::Lerp(1.0f, DistanceGain(attenuation, distance), blend), .pan = side * blend};
}

} // namespace sf::audio
