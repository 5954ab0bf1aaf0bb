/*
 * Turns a route's local points into world space and picks the one a droid should join at. World
 * positions are worked out from the object's transform on each call, so moving the object moves
 * the route.
 */
#include "droids/patrol_route.h"

#include "engine/core/transform.h"

#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{
namespace
{
constexpr float kPassedAngle = 120.0f;
} // namespace

SF_DEFINE_CLASS(PatrolRoute)

void PatrolRoute::Describe(Builder& c)
{
    c.Field("pingPong", &PatrolRoute::pingPong);
    c.Field("points", &PatrolRoute::points);
}

sf::core::Vec3 PatrolRoute::GetPoint(int index) const
{
    if (index < 0 || index >= Count())
    {
        return GetTransform().GetPosition();
    }
    return GetTransform().TransformPoint(points[static_cast<size_t>(index)]);
}

std::vector<sf::core::Vec3> PatrolRoute::GetPoints() const
{
    std::vector<sf::core::Vec3> world;
    world.reserve(points.size());
    for (int i = 0; i < Count(); ++i)
    {
        world.push_back(GetPoint(i));
    }
    return world;
}

int PatrolRoute::GetClosestPatrolPoint(const sf::core::Vec3& position) const
{
    const std::vector<sf::core::Vec3> world = GetPoints();
    if (world.empty())
    {
        return 0;
    }
    int closest = 0;
    float best = glm::dot(world[0] - position, world[0] - position);
    for (int i = 1; i < Count(); ++i)
    {
        const sf::core::Vec3 d = world[static_cast<size_t>(i)] - position;
        if (glm::dot(d, d) < best)
        {
            best = glm::dot(d, d);
            closest = i;
        }
    }
    if (pingPong && closest == Count() - 1)
    {
        return closest;
    }
    // Past the nearest point, the way to it runs against the segment that leaves it. With points
    // at x=0 and x=10, a droid at x=2 sees 180 degrees, above 120, and gets the second; from x=-2
    // the angle is 0 and it gets the first. The modulo closes a loop.
    const int next = (closest + 1) % Count();
    const sf::core::Vec3& c = world[static_cast<size_t>(closest)];
    const sf::core::Vec3& n = world[static_cast<size_t>(next)];
    return sf::core::Angle(n - c, c - position) > kPassedAngle ? next : closest;
}

} // namespace Boltforge::IronMites
