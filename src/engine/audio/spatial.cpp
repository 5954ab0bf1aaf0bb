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

namespace
{

// Distance over which the air halves a sound's top end.
constexpr float kAirMetres = 40.0f;
constexpr float kOpenCutoffHz = 20000.0f;
// Shifts beyond an octave either way only happen at speeds the game never reaches; clamping keeps jumps tame.
constexpr float kMinDoppler = 0.5f;
constexpr float kMaxDoppler = 2.0f;

// Speed along `direction`, kept well below the speed of sound so the formula never divides by zero.
float SpeedAlong(const core::Vec3& velocity, const core::Vec3& direction)
{
    const float limit = 0.8f * kSpeedOfSound;
    return std::clamp(glm::dot(velocity, direction), -limit, limit);
}

float DopplerFactor(const core::Vec3& towardsSource, const SpatialMotion& motion)
{
    const float listenerSpeed = SpeedAlong(motion.listenerVelocity, towardsSource);
    const float sourceSpeed = SpeedAlong(motion.sourceVelocity, towardsSource);
    const float factor = (kSpeedOfSound + listenerSpeed) / (kSpeedOfSound + sourceSpeed);
    return std::clamp(core::Lerp(1.0f, factor, std::clamp(motion.dopplerLevel, 0.0f, 1.0f)), kMinDoppler, kMaxDoppler);
}

} // namespace

float AirLowPass(float distance)
{
    return kOpenCutoffHz / (1.0f + std::max(distance, 0.0f) / kAirMetres);
}

SpatialMix Spatialize(const core::Vec3& listener, const core::Vec3& listenerRight, const core::Vec3& source,
                      float spatialBlend, const Attenuation& attenuation, const SpatialMotion& motion)
{
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    const core::Vec3 offset = source - listener;
    const float distance = glm::length(offset);
    // A sound at the listener's own position has no side; leave it centred rather than divide by zero.
    const bool apart = distance > 1e-4f;
    const core::Vec3 towardsSource = apart ? offset / distance : core::Vec3{0.0f};
    const float side = apart ? glm::dot(towardsSource, listenerRight) : 0.0f;
    if (blend <= 0.0f)
    {
        return {};
    }
    return {.gain = core::Lerp(1.0f, DistanceGain(attenuation, distance), blend),
            .pan = side * blend,
            .pitch = core::Lerp(1.0f, DopplerFactor(towardsSource, motion), blend),
            .lowPassHz = AirLowPass(distance * blend)};
}

} // namespace sf::audio
