/*
 * Stateless rules for approaching, fighting and chasing: the caller owns inRange and lostTime and
 * passes them back in on later frames. The approach direction is horizontal, while BackOff follows
 * the player's velocity as given.
 */
#include "droids/attack_steps.h"

#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{

using sf::core::Vec3;

Approach HorizontalApproach(const Vec3& playerDirection, const Vec3& droidForward)
{
    const Vec3 h(playerDirection.x, 0.0f, playerDirection.z);
    const float dist = glm::length(h);
    if (dist > 0.0f)
    {
        return {.n = h / dist, .dist = dist};
    }
    const Vec3 flat(droidForward.x, 0.0f, droidForward.z);
    return {.n = glm::dot(flat, flat) > 0.0f ? glm::normalize(flat) : Vec3(0.0f, 0.0f, 1.0f), .dist = 0.0f};
}

bool InFightingBand(bool& inRange, float dist, float targetDistanceMin, float targetDistanceMax)
{
    // With limits 2 and 3, a player at 1.9 enters the band, 2.5 keeps it, 3.1 leaves it, and 2.5
    // afterwards still means chase.
    if (inRange && dist <= targetDistanceMax)
    {
        return true;
    }
    inRange = false;
    if (dist < targetDistanceMin)
    {
        inRange = true;
        return true;
    }
    return false;
}

bool IsCharging(const Vec3& n, const Vec3& playerVelocity)
{
    return glm::dot(playerVelocity, playerVelocity) > 0.0f && sf::core::Angle(n, playerVelocity) > kChargingAngle;
}

Vec3 BackOff(const Vec3& playerVelocity)
{
    // Needs a non-zero velocity, which a true result from IsCharging guarantees.
    return glm::normalize(playerVelocity) * kBackOffSpeed;
}

bool LosesTrack(bool visible, float& lostTime, float now)
{
    if (visible)
    {
        lostTime = -1.0f;
        return false;
    }
    // A negative lostTime means no loss is being timed; the first unseen call stamps it.
    if (lostTime < 0.0f)
    {
        lostTime = now;
    }
    if (now > lostTime + kLoseTrackSeconds)
    {
        lostTime = -1.0f;
        return true;
    }
    return false;
}

} // namespace Boltforge::IronMites
